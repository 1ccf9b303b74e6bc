// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/Association.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProtectedRecordings.h"
#include "app/SelfRegistration.h"
#include "support/TempFolder.h"
#include "support/VideoRecording.h"
#include "ui/desktop/DesktopEntry.h"
#include "util/RunProgram.h"

namespace qv {
namespace {

using test::ReadTextFile;
using test::TempFolder;
using test::WriteTextFile;

class AssociationTest : public testing::Test {
  protected:
    Association::Folders Folders() const { return {home / "data", home / "config", {}}; }

    // The environment of a desktop session that knows only our temporary folders.
    std::vector<std::string> Session() const {
        return {"HOME=" + home.Path().string(),
                "PATH=/usr/local/bin:/usr/bin:/bin",
                "XDG_DATA_HOME=" + (home / "data").string(),
                "XDG_CONFIG_HOME=" + (home / "config").string(),
                "XDG_DATA_DIRS=" + (home / "nothing").string(),
                "XDG_CONFIG_DIRS=" + (home / "nothing").string()};
    }

    TempFolder home{test::kDesktopToolsBase};  // handed to xdg-mime
};

TEST_F(AssociationTest, RegistrationIsSeenByTheDesktopTools) {
    const Association association(Folders(), home / "bin" / "quenvista");
    EXPECT_EQ(association.IsAssociationRegistered(), 0);
    ASSERT_EQ(association.RegisterAssociation(), 1);
    EXPECT_EQ(association.IsAssociationRegistered(), 1);

    const ProgramResult check =
        RunProgram({"desktop-file-validate", association.DesktopEntryPath().string()});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.output, "");

    const std::vector<std::string> session = Session();
    const ProgramResult query =
        RunProgram({"xdg-mime", "query", "default", Association::kMimeType}, &session);
    EXPECT_EQ(query.status, 0);
    EXPECT_EQ(query.output, std::string(Association::kDesktopEntryName) + "\n");

    // By name, and under any other name by the header and the first packet after it, which
    // no text has: a text that begins as a header does is no recording.
    ASSERT_EQ(test::WriteVideoRecording((home / "video.msd").string(), 3, 3, 40).shown.size(), 3u);
    ASSERT_TRUE(test::WriteGsmTone((home / "tone.msd").string(), 0, 1000));
    const std::string video = ReadTextFile(home / "video.msd");
    const std::string tone = ReadTextFile(home / "tone.msd");
    std::string revision1 = video;
    revision1[3] = '1';
    std::string textWithTag =
        "MSD2" + std::string(67, '0') + "PA and then more text, line after line";
    const struct {
        const char* name;
        std::string content;
        bool recognised;
    } files[] = {
        {"rec.msd", "MSD", true},
        {"video.bin", video, true},
        {"tone.bin", tone, true},
        {"revision1", revision1, true},
        {"notes", "MSD2 hello\n" + std::string(200, 'x'), false},
        {"tagged", textWithTag, false},
        {"header only", video.substr(0, 80), false},
    };
    for (const auto& file : files) {
        WriteTextFile(home / file.name, file.content);
        const ProgramResult type =
            RunProgram({"xdg-mime", "query", "filetype", (home / file.name).string()}, &session);
        EXPECT_EQ(type.output == std::string(Association::kMimeType) + "\n", file.recognised)
            << file.name << ": " << type.output;
    }
    // So is every recording of the independent implementation that opens, renamed.
    int conformance = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(QV_SOURCE_DIR) / "tests" / "conformance")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".msd" || name.starts_with("bad_")) {
            continue;
        }
        const std::filesystem::path renamed = home / (name + ".bin");
        std::filesystem::copy_file(entry.path(), renamed);
        const ProgramResult type =
            RunProgram({"xdg-mime", "query", "filetype", renamed.string()}, &session);
        EXPECT_EQ(type.output, std::string(Association::kMimeType) + "\n") << name;
        ++conformance;
    }
    EXPECT_EQ(conformance, 10);
}

// The command of the desktop entry must start our program with the recording, whatever
// characters the program's path holds. ('%' is checked below: GLib looks the program up
// before it turns "%%" back into '%', so it cannot start such a program at all.)
TEST_F(AssociationTest, ProgramPathCannotChangeTheCommand) {
    const std::filesystem::path folder = home / "we\"ird $HOME `id` \\ 'q' ;x";
    const std::filesystem::path program = folder / "quen vista";
    WriteTextFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$QV_ARGUMENTS\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const Association association(Folders(), program);
    ASSERT_EQ(association.RegisterAssociation(), 1);
    EXPECT_EQ(association.IsAssociationRegistered(), 1);

    std::vector<std::string> session = Session();
    const std::filesystem::path arguments = home / "arguments.txt";
    session.push_back("QV_ARGUMENTS=" + arguments.string());
    const std::filesystem::path recording = home / "a b.msd";
    const ProgramResult launch = RunProgram(
        {"gio", "launch", association.DesktopEntryPath().string(), recording.string()}, &session);
    ASSERT_EQ(launch.status, 0);
    // The launched program writes its arguments in its own time: wait for them generously.
    for (int wait = 0; wait < 3000 && ReadTextFile(arguments).empty(); ++wait) {
        ::usleep(10000);
    }
    EXPECT_EQ(ReadTextFile(arguments), program.string() + "\n" + recording.string() + "\n");
}

TEST_F(AssociationTest, MovedProgramIsNotRegistered) {
    ASSERT_EQ(Association(Folders(), home / "old" / "quenvista").RegisterAssociation(), 1);
    EXPECT_EQ(Association(Folders(), home / "new" / "quenvista").IsAssociationRegistered(), 0);
}

TEST_F(AssociationTest, RegistrationTakesTheTypeOverAndKeepsOtherEntries) {
    const Association association(Folders(), home / "bin" / "quenvista");
    ASSERT_EQ(association.RegisterAssociation(), 1);
    const std::string others =
        "[Added Associations]\n"
        "application/x-msd-recording=other.desktop;\n"
        "\n"
        "[Default Applications]\n"
        "text/plain=editor.desktop\n"
        "application/x-msd-recording=other.desktop\n"
        "image/png=viewer.desktop\n";
    WriteTextFile(association.MimeAppsPath(), others);
    EXPECT_EQ(association.IsAssociationRegistered(), 0);

    ASSERT_EQ(association.RegisterAssociation(), 1);
    EXPECT_EQ(association.IsAssociationRegistered(), 1);
    std::string expected = others;
    expected.replace(expected.rfind("other.desktop"), 13, Association::kDesktopEntryName);
    EXPECT_EQ(ReadTextFile(association.MimeAppsPath()), expected);
}

TEST_F(AssociationTest, UnwritableFoldersFailTheRegistration) {
    WriteTextFile(home / "data", "a file where the data folder should be");
    const Association association(Folders(), home / "bin" / "quenvista");
    EXPECT_EQ(association.RegisterAssociation(), 0);
    EXPECT_EQ(association.IsAssociationRegistered(), 0);
}

// A program installed under home/usr as the package lays it out: the program (a script
// that notes how it was started), the application entry and the MIME package.
class InstalledAssociationTest : public AssociationTest {
  protected:
    void SetUp() override {
        const std::filesystem::path packaging = std::filesystem::path(QV_SOURCE_DIR) / "packaging";
        std::filesystem::create_directories(share / "applications");
        std::filesystem::create_directories(share / "mime" / "packages");
        std::filesystem::copy_file(packaging / "quenvista.desktop",
                                   share / "applications" / "quenvista.desktop");
        std::filesystem::copy_file(packaging / "quenvista.xml",
                                   share / "mime" / "packages" / "quenvista.xml");
        WriteTextFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$QV_ARGUMENTS\"\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        ASSERT_EQ(RunProgram({"update-mime-database", (share / "mime").string()}).status, 0);
    }

    Association::Folders InstalledFolders() const {
        return {home / "data", home / "config", {home / "elsewhere", share}};
    }

    // The session sees the installation and finds its program on PATH.
    std::vector<std::string> InstalledSession() const {
        std::vector<std::string> session = Session();
        session[1] = "PATH=" + program.parent_path().string() + ":/usr/bin:/bin";
        session[4] = "XDG_DATA_DIRS=" + share.string();
        session.push_back("QV_ARGUMENTS=" + arguments.string());
        return session;
    }

    // The command line that opening `recording` on the desktop starts.
    std::string OpenedWith(const std::filesystem::path& recording) const {
        std::filesystem::remove(arguments);
        const std::vector<std::string> session = InstalledSession();
        if (RunProgram({"gio", "open", recording.string()}, &session).status != 0) {
            return "gio open failed";
        }
        for (int wait = 0; wait < 3000 && ReadTextFile(arguments).empty(); ++wait) {
            ::usleep(10000);
        }
        return ReadTextFile(arguments);
    }

    const std::filesystem::path share = home / "usr" / "share";
    const std::filesystem::path program = home / "usr" / "bin" / "quenvista";
    const std::filesystem::path arguments = home / "arguments.txt";
};

TEST_F(InstalledAssociationTest, PackageEntryServesTheAssociation) {
    const Association association(InstalledFolders(), program);
    EXPECT_EQ(association.IsAssociationRegistered(), 0);
    ASSERT_EQ(association.RegisterAssociation(), 1);
    EXPECT_EQ(association.IsAssociationRegistered(), 1);
    // Only the default is the user's; type and entry are the package's.
    EXPECT_FALSE(std::filesystem::exists(association.MimePackagePath()));
    EXPECT_FALSE(std::filesystem::exists(association.DesktopEntryPath()));
    EXPECT_FALSE(std::filesystem::exists(home / "data" / "applications" / "quenvista.desktop"));

    const std::vector<std::string> session = InstalledSession();
    EXPECT_EQ(RunProgram({"xdg-mime", "query", "default", Association::kMimeType}, &session).output,
              "quenvista.desktop\n");
    ASSERT_EQ(test::WriteVideoRecording((home / "renamed").string(), 3, 1, 40).shown.size(), 1u);
    EXPECT_EQ(OpenedWith(home / "renamed"),
              program.string() + "\n" + (home / "renamed").string() + "\n");
}

// An entry of the package's name in the user's folder (--regserver of a copy in a build
// folder) comes before the package's: the check mark says so, and registering puts this
// program in its place.
TEST_F(InstalledAssociationTest, UserEntryOfAnotherCopyIsReplaced) {
    const std::filesystem::path copy = home / "build" / "quenvista";
    WriteTextFile(copy, "#!/bin/sh\necho copy > \"$QV_ARGUMENTS\"\n");
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    ASSERT_EQ(SelfRegistration(home / "data", Installation(copy, {})).Register(), 1);
    const Association association(InstalledFolders(), program);
    EXPECT_EQ(association.IsAssociationRegistered(), 0);
    ASSERT_EQ(association.RegisterAssociation(), 1);
    EXPECT_EQ(association.IsAssociationRegistered(), 1);
    WriteTextFile(home / "rec.msd", "MSD");
    EXPECT_EQ(OpenedWith(home / "rec.msd"),
              program.string() + "\n" + (home / "rec.msd").string() + "\n");

    ASSERT_EQ(SelfRegistration(home / "data", Installation(copy, {})).Register(), 1);
    EXPECT_EQ(association.IsAssociationRegistered(), 0);
    EXPECT_EQ(OpenedWith(home / "rec.msd"), "copy\n");
}

// Installed into the user's own data folder (cmake --install --prefix ~/.local): the
// installed entry is also the user's, and neither registration overwrites or removes it.
TEST_F(InstalledAssociationTest, InstallationInTheUsersDataFolderKeepsItsEntry) {
    const Association::Folders folders = {share, home / "config", {}};
    const std::filesystem::path entry = share / "applications" / "quenvista.desktop";
    const std::string installed = ReadTextFile(entry);
    const Association association(folders, program);
    ASSERT_EQ(association.RegisterAssociation(), 1);
    EXPECT_EQ(association.IsAssociationRegistered(), 1);
    const SelfRegistration registration(share, Installation(program, folders));
    EXPECT_EQ(registration.Register(), 1);
    EXPECT_EQ(registration.Unregister(), 0);
    EXPECT_EQ(ReadTextFile(entry), installed);
}

// Installed where the desktop does not look (cmake --install --prefix /some/folder): the
// association is the user's own, with the installed icon.
TEST_F(InstalledAssociationTest, UnseenInstallationRegistersPerUser) {
    const Association association(Folders(), program);
    ASSERT_EQ(association.RegisterAssociation(), 1);
    EXPECT_EQ(association.IsAssociationRegistered(), 1);
    std::string icon;
    ASSERT_TRUE(FindKeyFileValue(ReadTextFile(association.DesktopEntryPath()), "Desktop Entry",
                                 "Icon", icon));
    EXPECT_EQ(icon, (share / "icons/hicolor/256x256/apps/quenvista.png").string());
    // Once the desktop sees the installation, the package's entry is expected instead.
    EXPECT_EQ(Association(InstalledFolders(), program).IsAssociationRegistered(), 0);
}

TEST(KeyFileTest, SetValueTouchesOnlyItsLine) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"", "[G]\nk=v\n"},
        {"[Other]\nk=x\n", "[Other]\nk=x\n\n[G]\nk=v\n"},
        {"[G]\na=1\n\n[H]\nb=2\n", "[G]\na=1\nk=v\n\n[H]\nb=2\n"},
        {"# note\n[G]\n k = old \nk=again\na=1\n", "# note\n[G]\nk=v\na=1\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetKeyFileValue(c.before, "G", "k", "v"), c.after) << c.before;
        std::string value;
        EXPECT_TRUE(FindKeyFileValue(c.after, "G", "k", value));
        EXPECT_EQ(value, "v");
    }
}

// A program path that no desktop entry can hold is refused with its reason, for the
// command and the icon alike; every other one is written so that it reads back as given.
TEST(KeyFileTest, ValuesRefusePathsThatEntriesCannotHold) {
    struct Case {
        std::string path;
        const char* stringProblem;  // nullptr: accepted
        const char* execProblem;
    };
    const char* const kControl = "holds a control character";
    const char* const kNotUtf8 = "is not valid UTF-8";
    const char* const kPercent = "holds '%', which no desktop can start";
    const Case cases[] = {
        {"/opt/\xc3\xa9t\xc3\xa9 \xe6\x98\xa0\xf0\x9f\x8e\xac/q", nullptr, nullptr},
        {"/opt/100%f %U/q", nullptr, kPercent},
        {"/bin/a\nExec=evil", kControl, kControl},
        {"/icon\r.png", kControl, kControl},
        {"/opt/\xff/q", kNotUtf8, kNotUtf8},
        {"/opt/\xc3", kNotUtf8, kNotUtf8},              // cut short
        {"/opt/\xc0\xaf", kNotUtf8, kNotUtf8},          // overlong '/'
        {"/opt/\xed\xa0\x80", kNotUtf8, kNotUtf8},      // a surrogate
        {"/opt/\xf4\x90\x80\x80", kNotUtf8, kNotUtf8},  // above U+10FFFF
        {"/opt/\xe6\x98", kNotUtf8, kNotUtf8},
    };
    for (const Case& c : cases) {
        const auto same = [](const char* a, const char* b) {
            return a == b || (a != nullptr && b != nullptr && std::string(a) == b);
        };
        EXPECT_TRUE(same(DesktopStringProblem(c.path), c.stringProblem)) << c.path;
        EXPECT_TRUE(same(DesktopExecProblem(c.path), c.execProblem)) << c.path;
        std::string value;
        EXPECT_EQ(DesktopStringValue(c.path, value), c.stringProblem == nullptr) << c.path;
        EXPECT_EQ(DesktopExecArgument(c.path, value), c.execProblem == nullptr) << c.path;
    }
}

}  // namespace
}  // namespace qv
