#include "ui/Association.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "ui/DesktopEntry.h"
#include "util/RunProgram.h"

namespace qv {
namespace {

using test::ReadTextFile;
using test::TempFolder;
using test::WriteTextFile;

class AssociationTest : public testing::Test {
  protected:
    Association::Folders Folders() const { return {home / "data", home / "config"}; }

    // The environment of a desktop session that knows only our temporary folders.
    std::vector<std::string> Session() const {
        return {"HOME=" + home.Path().string(),
                "PATH=/usr/local/bin:/usr/bin:/bin",
                "XDG_DATA_HOME=" + (home / "data").string(),
                "XDG_CONFIG_HOME=" + (home / "config").string(),
                "XDG_DATA_DIRS=" + (home / "nothing").string(),
                "XDG_CONFIG_DIRS=" + (home / "nothing").string()};
    }

    TempFolder home;
};

TEST_F(AssociationTest, RegistrationIsSeenByTheDesktopTools) {
    const Association association(Folders(), home / "bin" / "quenvista");
    EXPECT_EQ(association.IsAssociationRegistered(), 0);
    ASSERT_EQ(association.RegisterAssociation(), 1);
    EXPECT_EQ(association.IsAssociationRegistered(), 1);

    const std::vector<std::string> session = Session();
    const ProgramResult query =
        RunProgram({"xdg-mime", "query", "default", Association::kMimeType}, &session);
    EXPECT_EQ(query.status, 0);
    EXPECT_EQ(query.output, std::string(Association::kDesktopEntryName) + "\n");

    WriteTextFile(home / "rec.msd", "MSD");
    const ProgramResult type =
        RunProgram({"xdg-mime", "query", "filetype", (home / "rec.msd").string()}, &session);
    EXPECT_EQ(type.output, std::string(Association::kMimeType) + "\n");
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

TEST(KeyFileTest, ExecArgumentCannotFormFieldCodesOrNewLines) {
    std::string value;
    ASSERT_TRUE(DesktopExecArgument("/opt/100%f %U/q", value));
    EXPECT_EQ(value, "\"/opt/100%%f %%U/q\"");
    EXPECT_FALSE(DesktopExecArgument("/bin/a\nExec=evil", value));
    EXPECT_FALSE(DesktopStringValue("/icon\r.png", value));
}

}  // namespace
}  // namespace qv
