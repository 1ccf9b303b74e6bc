// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged recordings played in the window: cut off, a wrong tag, companions that are short,
// out of order, all continuation slots or not whole records. The window stays responsive,
// a run that meets the damage stops where it is, and the open or the start fails where
// the recording cannot be indexed or prepared. A recording or companion that is not a
// regular file (a named pipe, a folder, a device) never holds up the window: such a
// companion counts as absent.
#include <gtest/gtest.h>

#include <QLabel>
#include <QString>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "engine/Player.h"
#include "support/NonRegularFile.h"
#include "support/TempFolder.h"
#include "support/VideoRecording.h"
#include "ui/main/MainDialog.h"
#include "util/TimeText.h"

namespace qv {
namespace {

using test::DialogDriver;
using test::TempFolder;

constexpr int kPictures = 25;
constexpr uint32_t kDeltaMs = 40;
constexpr size_t kDamagedPacket = 12;

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The three files of a recording, changed in memory and written back.
struct RecordingFiles {
    std::vector<uint8_t> msd, hdp, ktp;
    std::vector<uint32_t> offsets;
};

enum class Outcome {
    kOpenFails,     // nothing is loaded, no run
    kStartRefused,  // loaded, but Play refuses to start
    kRunStops,      // the run ends at the damage; the window stays on the last picture
    kRunFinishes,   // the run reaches the end it sees; the window goes back to the start
    kAnySensible,   // only responsiveness and a sensible display are promised
};

struct DamageCase {
    const char* name;
    bool companions;
    std::function<void(RecordingFiles&)> damage;
    Outcome outcome;
    int lastPicture = 0;  // kRunStops: the picture on the screen when the run has stopped
    // Afterwards this file of the recording ("msd", "hdp", "ktp") becomes a non-regular one.
    const char* replaced = nullptr;
    test::NonRegular replacement = test::NonRegular::kNamedPipe;
};

void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

void CutAt(std::vector<uint8_t>& bytes, size_t size) {
    bytes.resize(size);
}

void EveryFirstWordContinues(std::vector<uint8_t>& ktp) {
    for (size_t slot = 0; slot + 8 <= ktp.size(); slot += 8) {
        ktp[slot + 3] |= 0x80;
    }
}

void ReverseRecords(std::vector<uint8_t>& hdp) {
    std::vector<uint8_t> reversed;
    for (size_t record = hdp.size(); record >= 8; record -= 8) {
        reversed.insert(reversed.end(), hdp.begin() + record - 8, hdp.begin() + record);
    }
    hdp = reversed;
}

const DamageCase kCases[] = {
    {"HeaderCutOff", false, [](RecordingFiles& f) { CutAt(f.msd, 40); }, Outcome::kOpenFails},
    {"PacketHeaderCutOffScanned", false,
     [](RecordingFiles& f) { CutAt(f.msd, f.offsets[kDamagedPacket] + 20); }, Outcome::kOpenFails},
    {"PacketHeaderCutOffWithCompanions", true,
     [](RecordingFiles& f) { CutAt(f.msd, f.offsets[kDamagedPacket] + 20); }, Outcome::kRunStops,
     11},
    {"LastSectionCutOffScanned", false,
     [](RecordingFiles& f) { CutAt(f.msd, f.offsets[kPictures - 1] + 60); }, Outcome::kRunStops,
     kPictures - 2},
    {"SectionCutOffWithCompanions", true,
     [](RecordingFiles& f) { CutAt(f.msd, f.offsets[kDamagedPacket] + 60); }, Outcome::kRunStops,
     11},
    {"CutBetweenPacketsScanned", false,
     [](RecordingFiles& f) { CutAt(f.msd, f.offsets[kDamagedPacket]); }, Outcome::kOpenFails},
    {"CutBetweenPacketsWithCompanions", true,
     [](RecordingFiles& f) { CutAt(f.msd, f.offsets[kDamagedPacket]); }, Outcome::kRunStops, 11},
    {"WrongTagScanned", false, [](RecordingFiles& f) { f.msd[f.offsets[kDamagedPacket]] = 'X'; },
     Outcome::kOpenFails},
    // A run does not test tags again: the packet plays as it is.
    {"WrongTagWithCompanions", true,
     [](RecordingFiles& f) { f.msd[f.offsets[kDamagedPacket]] = 'X'; }, Outcome::kRunFinishes},
    // The run ends with the last hdp record; the ktp file only serves preparation.
    {"ShortHdp", true, [](RecordingFiles& f) { CutAt(f.hdp, 8 * kDamagedPacket); },
     Outcome::kRunFinishes},
    {"ShortKtp", true, [](RecordingFiles& f) { CutAt(f.ktp, 8 * 5); }, Outcome::kRunFinishes},
    {"HdpOutOfOrder", true, [](RecordingFiles& f) { ReverseRecords(f.hdp); },
     Outcome::kStartRefused},
    {"KtpAllContinuationSlots", true, [](RecordingFiles& f) { EveryFirstWordContinues(f.ktp); },
     Outcome::kStartRefused},
    // The last record is cut: reading it fails the run after the picture before it.
    {"HdpNotWholeRecords", true, [](RecordingFiles& f) { CutAt(f.hdp, f.hdp.size() - 3); },
     Outcome::kRunStops, kPictures - 2},
    {"KtpNotWholeRecords", true, [](RecordingFiles& f) { CutAt(f.ktp, f.ktp.size() - 3); },
     Outcome::kAnySensible},
    {"RecordingIsANamedPipe", false, nullptr, Outcome::kOpenFails, 0, "msd"},
    {"RecordingIsADirectory", false, nullptr, Outcome::kOpenFails, 0, "msd",
     test::NonRegular::kDirectory},
    // Such companions are absent: the recording is scanned and plays whole.
    {"HdpIsANamedPipe", true, nullptr, Outcome::kRunFinishes, 0, "hdp"},
    {"KtpIsANamedPipe", true, nullptr, Outcome::kRunFinishes, 0, "ktp"},
    {"HdpIsADirectory", true, nullptr, Outcome::kRunFinishes, 0, "hdp",
     test::NonRegular::kDirectory},
    {"KtpIsADevice", true, nullptr, Outcome::kRunFinishes, 0, "ktp", test::NonRegular::kDevice},
};

class DamagedRecording : public testing::TestWithParam<DamageCase> {
  protected:
    void SetUp() override {
        path = (folder / "damaged.msd").string();
        const DamageCase& damage = GetParam();
        const test::VideoRecording recording = test::WriteVideoRecording(
            path, 3, kPictures, kDeltaMs, damage.companions ? kWriteCompanions : kNoCompanions);
        ASSERT_EQ(recording.packetOffsets.size(), static_cast<size_t>(kPictures));
        duration = recording.durationMs;
        const std::string hdpPath = (folder / "damaged.hdp").string();
        const std::string ktpPath = (folder / "damaged.ktp").string();
        RecordingFiles files{ReadBytes(path), ReadBytes(hdpPath), ReadBytes(ktpPath),
                             recording.packetOffsets};
        if (damage.damage) {
            damage.damage(files);
        }
        WriteBytes(path, files.msd);
        if (damage.companions) {
            WriteBytes(hdpPath, files.hdp);
            WriteBytes(ktpPath, files.ktp);
        }
        if (damage.replaced != nullptr) {
            watchdog = test::ReplaceWithNonRegular(
                (folder / (std::string("damaged.") + damage.replaced)).string(),
                damage.replacement);
        }
    }

    void TearDown() override {
        if (watchdog) {
            EXPECT_FALSE(watchdog->ReaderWaited()) << "the window waited for a pipe's writer";
        }
    }

    static QString Text(MainDialog& dialog, const char* id) {
        return qobject_cast<QLabel*>(test::Widget(dialog, id))->text();
    }
    static QString TimeText(uint32_t ms) { return QString::fromStdString(FormatTime(ms)); }

    TempFolder folder;
    std::string path;
    uint32_t duration = 0;
    std::unique_ptr<test::PipeWatchdog> watchdog;
};

TEST_P(DamagedRecording, TheWindowStaysResponsiveAndShowsWhatCouldBePlayed) {
    const DamageCase& damage = GetParam();
    DialogDriver driver({1, 0, {path}});
    MainDialog& dialog = driver.Dialog();
    Player& player = *dialog.PlayerObject();
    ASSERT_TRUE(driver.WaitForIdle());
    if (damage.companions && damage.replaced != nullptr) {
        EXPECT_EQ(player.IndexModeValue(), Player::kScanned);
    }

    switch (damage.outcome) {
        case Outcome::kOpenFails:
            EXPECT_EQ(player.IndexModeValue(), Player::kNothingLoaded);
            EXPECT_EQ(Text(dialog, "currentTime"), TimeText(0));
            break;
        case Outcome::kStartRefused:
            EXPECT_NE(player.IndexModeValue(), Player::kNothingLoaded);
            EXPECT_EQ(Text(dialog, "currentTime"), TimeText(0));
            break;
        case Outcome::kRunStops:
            EXPECT_TRUE(driver.WaitUntil([&] {
                return Text(dialog, "currentTime") ==
                       TimeText(kDeltaMs * static_cast<uint32_t>(damage.lastPicture));
            })) << Text(dialog, "currentTime").toStdString();
            EXPECT_EQ(dialog.SliderPositionMs(),
                      kDeltaMs * static_cast<uint32_t>(damage.lastPicture));
            break;
        case Outcome::kRunFinishes:
            EXPECT_TRUE(
                driver.WaitUntil([&] { return Text(dialog, "currentTime") == TimeText(0); }));
            EXPECT_EQ(dialog.SliderPositionMs(), 0u);
            break;
        case Outcome::kAnySensible:
            break;
    }

    // Every command is still answered, and the display stays within the recording.
    for (const char* id :
         {"stepForwardButton", "stepBackButton", "playButton", "stepForwardButton"}) {
        driver.Click(id);
        ASSERT_TRUE(driver.WaitForIdle()) << id;
        EXPECT_LE(dialog.SliderPositionMs(), duration) << id;
    }
    EXPECT_EQ(player.State(), 0);
}

std::string CaseName(const testing::TestParamInfo<DamageCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, DamagedRecording, testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace qv
