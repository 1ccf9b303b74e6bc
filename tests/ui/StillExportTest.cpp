// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/evidence/StillExport.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ScriptedPrompt.h"
#include "presentation/FrameRing.h"
#include "presentation/PictureConversion.h"
#include "review/JpegFile.h"
#include "support/RunProgram.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <jpeglib.h>

namespace qv {
namespace {

using test::ScriptedPrompt;
using test::TempFolder;

// Rows run from the top down with three bytes a pixel and no padding, so rgb holds width * height
// * 3 bytes. All of it stays zero and empty when DecodeJpeg cannot open the file.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
};

Image DecodeJpeg(const std::filesystem::path& path) {
    Image image;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return image;
    }
    jpeg_decompress_struct decompressor;
    jpeg_error_mgr errors;
    // The error manager has to be in place before the decompressor is created, since creating it
    // can already report an error.
    decompressor.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decompressor);
    jpeg_stdio_src(&decompressor, file);
    jpeg_read_header(&decompressor, TRUE);
    // Reading the header sets the default output colours, so the choice of RGB must come after it
    // and before decompression starts.
    decompressor.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decompressor);
    // The output size is settled only by jpeg_start_decompress, so it is read after that call.
    image.width = static_cast<int32_t>(decompressor.output_width);
    image.height = static_cast<int32_t>(decompressor.output_height);
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
    // row: at width 160, row 2 starts at byte 2 * 160 * 3 = 960.
    while (decompressor.output_scanline < decompressor.output_height) {
        JSAMPROW row = image.rgb.data() + decompressor.output_scanline * image.width * 3;
        jpeg_read_scanlines(&decompressor, &row, 1);
    }
    jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    std::fclose(file);
    return image;
}

// Publishes a smooth picture into slot 1 of the ring, as the Player would.
void PublishPicture(FrameRing& ring, int32_t width, int32_t height, int32_t halfSize) {
    // Held until the slot is filled and named the newest, so that no reader taking the same lock
    // sees half a picture.
    platform::LockGuard guard(ring.ringLock);
    FrameSlot& slot = ring.ringSlots[1];
    slot.width = width;
    slot.height = height;
    slot.ySize = width * height;
    slot.halfSize = halfSize;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t x = 0; x < width; ++x) {
            // Brightness rises from left to right: at width 160 it is 40 at x = 0, 120 at x = 80
            // and 199 at x = 159. Without sharp edges, JPEG compression changes the values only a
            // little, which lets the tests use tight limits.
            slot.y[row * width + x] = static_cast<uint8_t>(40 + (160 * x) / width);
        }
        // Colour has one sample for four pixels across but a full set of rows, so a picture 160
        // wide has 40 samples a row. U changes down the picture and V across it, so swapped planes
        // or axes would show in the comparison.
        for (int32_t x = 0; x < width / 4; ++x) {
            slot.u[row * (width / 4) + x] = static_cast<uint8_t>(100 + (60 * row) / height);
            slot.v[row * (width / 4) + x] = static_cast<uint8_t>(150 - (40 * x * 4) / width);
        }
    }
    ring.newestSlot = 1;
}

// What the still must show: the conversion, widened and enlarged as on screen, in RGB.
Image ExpectedStill(const FrameSlot& slot) {
    // The callers hold ringLock during this call, because it reads the slot's planes directly.
    Image image{slot.width, slot.height, {}};
    std::vector<uint8_t> bgr(static_cast<size_t>(slot.width) * slot.height * 3);
    ConvertTopDown(slot.y.get(), slot.u.get(), slot.v.get(), bgr.data(), slot.width, slot.height);
    // Tests for 4:3 without division: 160x120 gives 480 on both sides and stays, while 80x120
    // gives 240 against 480 and is doubled in width.
    if (3 * slot.width != 4 * slot.height) {
        std::vector<uint8_t> wide(bgr.size() * 2);
        Widen(bgr.data(), wide.data(), image.width, image.height);
        bgr.swap(wide);
        image.width *= 2;
    }
    if (slot.halfSize != 0) {
        // Enlarge works within the one buffer, so the buffer must first grow to the final size.
        // Doubling both sides takes four times the bytes: 80x60 goes from 14400 to 57600.
        bgr.resize(bgr.size() * 4);
        EXPECT_TRUE(Enlarge(bgr.data(), image.width, image.height));
        image.width *= 2;
        image.height *= 2;
    }
    // The conversion delivers blue first, whereas DecodeJpeg delivers red first; the order must
    // agree before the bytes are compared.
    JpegFile::SwapRedBlue(bgr.data(), image.width, image.height);
    image.rgb = bgr;
    return image;
}

// How far a decoded still is from what it must show, per channel value.
struct Difference {
    // JPEG loses detail, so stills are judged by two limits: the mean catches an overall shift,
    // the worst value a local fault that the mean would hide.
    double mean = 0;
    int worst = 0;
};

// Both images must hold the same number of bytes, since the index runs over saved alone; the
// callers assert that first.
Difference Compare(const Image& saved, const Image& expected) {
    Difference difference;
    int64_t total = 0;
    for (size_t i = 0; i < saved.rgb.size(); ++i) {
        const int error = std::abs(saved.rgb[i] - expected.rgb[i]);
        total += error;
        difference.worst = std::max(difference.worst, error);
    }
    // An image without pixels yields 0 instead of a division by zero.
    difference.mean = saved.rgb.empty() ? 0 : static_cast<double>(total) / saved.rgb.size();
    return difference;
}

TEST(StillExportTest, SavesThePictureAtItsOwnSize) {
    struct Case {
        int32_t width;
        int32_t height;
        int32_t halfSize;
        int32_t stillWidth;
        int32_t stillHeight;
    };
    const Case cases[] = {
        {160, 120, 0, 160, 120},  // 4:3 as it is
        {80, 120, 0, 160, 120},   // half of 4:3 wide: widened
        {80, 60, 1, 160, 120},    // half size: enlarged
    };
    for (const Case& c : cases) {
        TempFolder folder;
        FrameRing ring;
        ScriptedPrompt prompt;
        PublishPicture(ring, c.width, c.height, c.halfSize);
        StillExport still(ring, prompt, folder.Path());
        ASSERT_EQ(still.SaveStill((folder / "still.jpg").string()), 1);

        const Image saved = DecodeJpeg(folder / "still.jpg");
        // The lambda keeps the lock just for the conversion and gives it up before the decoded
        // file is compared.
        const Image expected = [&ring] {
            platform::LockGuard guard(ring.ringLock);
            return ExpectedStill(ring.ringSlots[1]);
        }();
        ASSERT_EQ(saved.width, c.stillWidth);
        ASSERT_EQ(saved.height, c.stillHeight);
        ASSERT_EQ(expected.rgb.size(), saved.rgb.size());
        const Difference difference = Compare(saved, expected);
        EXPECT_LE(difference.mean, 1.0) << c.width;
        EXPECT_LE(difference.worst, 6) << c.width;
        // SaveStill writes without a word; the confirmation message belongs to ExportStill.
        EXPECT_TRUE(prompt.messages.empty());
    }
}

TEST(StillExportTest, ExportNamesTheStillAndConfirmsThePath) {
    TempFolder folder;
    FrameRing ring;
    ScriptedPrompt prompt;
    PublishPicture(ring, 160, 120, 0);
    StillExport still(ring, prompt, folder.Path());
    // The first two names lead to the same file, because ".jpg" is added only where it is lacking.
    // The check for it is case-sensitive, so "shot.JPG" becomes "shot.JPG.jpg". Three exports thus
    // give three messages but two files.
    prompt.stillNames = {"サンプル", "サンプル.jpg", "shot.JPG"};
    for (int i = 0; i < 3; ++i) {
        still.ExportStill();
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "サンプル.jpg"));
    EXPECT_TRUE(std::filesystem::exists(folder / "shot.JPG.jpg"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              2);
    ASSERT_EQ(prompt.messages.size(), 3u);
    EXPECT_EQ(prompt.messages[0].text, "静止画保存成功 \n" + (folder / "サンプル.jpg").string());
    EXPECT_EQ(prompt.messages[0].caption, "静止画保存");
    EXPECT_EQ(prompt.messages[0].buttons, Prompt::Buttons::Ok);
    EXPECT_EQ(prompt.messages[0].icon, Prompt::Icon::None);
}

TEST(StillExportTest, NothingIsAskedOrShownWithoutAPictureAndFailuresStaySilent) {
    TempFolder folder;
    FrameRing ring;
    ScriptedPrompt prompt;
    StillExport still(ring, prompt, folder.Path());
    // A name is ready to be given, so a count of zero requests proves that the export stopped
    // before asking.
    prompt.stillNames = {"a"};
    still.ExportStill();
    EXPECT_EQ(prompt.stillNameRequests, 0);

    PublishPicture(ring, 160, 120, 0);
    // The first name is an acceptable path whose subfolder does not exist, and the export does not
    // create it; the second is refused by StillPath. Both are found out only after the name was
    // asked for, hence two requests.
    prompt.stillNames = {"no such folder/a", "../outside"};
    still.ExportStill();  // cannot be opened
    still.ExportStill();  // would leave the folder
    EXPECT_EQ(prompt.stillNameRequests, 2);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "outside.jpg"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(StillExportTest, StillPathStaysInItsFolder) {
    struct Case {
        const char* name;
        const char* path;  // empty: refused
    };
    // The check counts steps down and up: "sub/../c" ends inside the folder and passes,
    // "sub/../../x" ends one above it and is refused. An accepted name is appended as it is,
    // without tidying, so "/etc/x" lands below /p and a double slash remains.
    const Case cases[] = {
        {"a", "/p/a.jpg"},
        {"a.jpg", "/p/a.jpg"},
        {".jpg", "/p/.jpg"},
        {"sub/b", "/p/sub/b.jpg"},
        {"/etc/x", "/p//etc/x.jpg"},
        {"sub/../c", "/p/sub/../c.jpg"},
        {"../x", ""},
        {"sub/../../x", ""},
    };
    for (const Case& c : cases) {
        std::string path;
        const bool accepted = StillExport::StillPath("/p", c.name, path);
        EXPECT_EQ(accepted, c.path[0] != '\0') << c.name;
        if (accepted) {
            EXPECT_EQ(path, c.path) << c.name;
        }
    }
}

// The pictures folder as user-dirs.dirs names it, read without any program of the desktop.
TEST(StillExportTest, UnwritableProgramFolderSendsStillsToThePicturesFolder) {
    TempFolder home;
    // Declared after the folder, so these settings end before the folder they point to is removed.
    const test::ScopedEnvironment homeVariable("HOME", home.Path().string());
    const test::ScopedEnvironment configVariable("XDG_CONFIG_HOME", (home / "config").string());
    const test::ScopedEnvironment path("PATH", "/nonexistent");  // no helper to ask
    struct Case {
        const char* dirs;  // user-dirs.dirs; null: none
        std::filesystem::path folder;
    };
    // The entry is found by its key, not its position, so the music line before it makes no
    // difference. A pictures folder equal to the home folder means that none is set, and then
    // "Pictures" under HOME is used, as it is without the entry or the file.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder" / "Quenvista"},
        {"XDG_MUSIC_DIR=\"$HOME/Musik\"\nXDG_PICTURES_DIR=\"$HOME/Fotos/Neu\"\n",
         home / "Fotos" / "Neu" / "Quenvista"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", home / "Pictures" / "Quenvista"},  // none
        {"XDG_MUSIC_DIR=\"$HOME/Musik\"\n", home / "Pictures" / "Quenvista"},
        {nullptr, home / "Pictures" / "Quenvista"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dirs != nullptr ? c.dirs : "no user-dirs.dirs");
        // Clears what the previous case wrote, so that the null case really finds no file;
        // removing a file that does not exist is no error.
        std::filesystem::remove(home / "config" / "user-dirs.dirs");
        if (c.dirs != nullptr) {
            test::WriteTextFile(home / "config" / "user-dirs.dirs", c.dirs);
        }
        // This folder does not exist, so nothing can be written there and the fallback is taken.
        const std::filesystem::path folder =
            StillExport::StillFolder(home / "missing-program-folder");
        EXPECT_EQ(folder, c.folder);
        // StillFolder creates the folder it returns, including parents such as "Fotos/Neu".
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
    // A folder that can be written to is returned unchanged, with no subfolder added.
    EXPECT_EQ(StillExport::StillFolder(home.Path()), home.Path());
}

TEST(JpegFileTest, LibraryFailureShowsItsTextAndFailsTheWrite) {
    TempFolder folder;
    ScriptedPrompt prompt;
    const JpegFile jpeg(&prompt);
    const int32_t tooWide = 70000;  // beyond what a JPEG frame header can hold
    std::vector<uint8_t> pixels(static_cast<size_t>(tooWide) * 3);
    // Getting a 0 back shows that JpegFile handles the failure itself: libjpeg's standard error
    // handler would end the process. One row of 70000 pixels is enough, as the width alone breaks
    // the limit.
    EXPECT_EQ(jpeg.WriteJpeg((folder / "wide.jpg").string(), pixels.data(), tooWide, 1, 100), 0);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "JPEG Fatal Error");
    EXPECT_EQ(prompt.messages[0].icon, Prompt::Icon::Error);
    EXPECT_FALSE(prompt.messages[0].ownedByDialog);
    // 65500 is libjpeg's own limit on either side of an image, and its error text names it;
    // finding it proves that the library's message was passed on.
    EXPECT_NE(prompt.messages[0].text.find("65500"), std::string::npos) << prompt.messages[0].text;

    uint8_t pixel[3] = {1, 2, 3};
    EXPECT_EQ(JpegFile::SwapRedBlue(pixel, 1, 1), 1);
    EXPECT_EQ(pixel[0], 3);
    EXPECT_EQ(pixel[2], 1);
    EXPECT_EQ(JpegFile::SwapRedBlue(nullptr, 1, 1), 0);
}

// Ticked "as displayed", the still carries the adjustments and says so in its comment, as
// ImageMagick reads it; unticked, it is the picture as decoded, byte for byte as before.
TEST(StillExportTest, AsDisplayedCarriesTheAdjustmentsAndSaysSoInItsComment) {
    TempFolder folder;
    FrameRing ring;
    ScriptedPrompt prompt;
    PublishPicture(ring, 160, 120, 0);
    StillExport still(ring, prompt, folder.Path());
    DisplayAdjustment shown;
    shown.contrast = 20;
    shown.brightness = 15;
    shown.gamma = 30;
    prompt.stillNames = {"plain", "shown"};
    // The adjustments are handed over both times; only the answer in the prompt decides whether
    // they are applied.
    still.ExportStill(shown);
    prompt.stillAsDisplayed = true;
    still.ExportStill(shown);
    // SaveStill takes no adjustments, so its file is the reference for the unticked export.
    ASSERT_EQ(still.SaveStill((folder / "decoded.jpg").string()), 1);

    EXPECT_EQ(test::ReadTextFile(folder / "plain.jpg"), test::ReadTextFile(folder / "decoded.jpg"));
    const auto comment = [&folder](const char* name) {
        // The %c format prints the comment stored in the file, and nothing when there is none.
        return test::RunProgram(folder, {"identify", "-format", "%c", (folder / name).string()});
    };
    const test::ProgramRun plain = comment("plain.jpg");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "");
    const test::ProgramRun adjusted = comment("shown.jpg");
    ASSERT_EQ(adjusted.status, 0) << adjusted.err;
    EXPECT_EQ(adjusted.out, StillExport::AsDisplayedComment(shown));
    EXPECT_NE(adjusted.out.find("as displayed"), std::string::npos);

    const AdjustmentTable table = MakeAdjustmentTable(shown);
    Image expected = [&ring] {
        platform::LockGuard guard(ring.ringLock);
        return ExpectedStill(ring.ringSlots[1]);
    }();
    // Adjusted in place, after the conversion to RGB; the export has to match this to within
    // JPEG's losses.
    ApplyAdjustmentTable(table, expected.rgb.data(), expected.rgb.data(), expected.rgb.size());
    const Image saved = DecodeJpeg(folder / "shown.jpg");
    ASSERT_EQ(saved.rgb.size(), expected.rgb.size());
    const Difference difference = Compare(saved, expected);
    EXPECT_LE(difference.mean, 1.0);
    EXPECT_LE(difference.worst, 8);
    // Makes sure that the adjustments change the picture at all; otherwise the comparison above
    // would prove little.
    EXPECT_NE(test::ReadTextFile(folder / "shown.jpg"), test::ReadTextFile(folder / "plain.jpg"));
}

}  // namespace
}  // namespace qv
