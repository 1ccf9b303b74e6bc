// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "DialogDriver.h"
#include "container/ContentKey.h"
#include "review/CompareOffsets.h"
#include "review/Sidecar.h"
#include "support/CompareCameras.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "ui/compare/ComparePane.h"
#include "ui/compare/CompareWindow.h"
#include "ui/widgets/MarkedSlider.h"
#include "ui/widgets/PictureWidget.h"

namespace qv {
namespace {

using test::PumpUntil;
using test::TempFolder;

using test::WriteCamera;

// Looks once without waiting; a false result says something only after the panes have settled.
bool Drawn(const CompareWindow& window, size_t pane) {
    return !window.Pane(pane)->Picture()->Picture().isNull();
}

// The renderer draws on its own thread, a moment after the decoder is done.
bool DrawnSoon(const CompareWindow& window, size_t pane) {
    return PumpUntil([&] { return Drawn(window, pane); });
}

// The sidecars of the compares go into the test's own folder.
std::vector<std::string> Cameras(const TempFolder& folder) {
    // This holds for the whole process and must be set before a window is built, which works
    // because the paths returned here are the window's constructor argument.
    qputenv("XDG_DATA_HOME", folder.File("data").c_str());
    return {WriteCamera(folder, "a.msd", 0, 20), WriteCamera(folder, "b.msd", 1, 20)};
}

class CompareWindowTest : public ::testing::Test {
  protected:
    CompareWindowTest() : window(Cameras(folder)) { window.show(); }
    // Zero when the clock stands ms after the start, so a failing check prints how far off it is.
    int64_t Since(int64_t ms) const { return window.Clock().Now() - start - ms; }
    bool Settled() {
        return PumpUntil([this] { return window.PanesIdle(); });
    }

    // The order of these members matters: the window is built from files in the folder and start
    // is read from the window. Destruction runs the other way, so the folder outlives the window.
    TempFolder folder;
    CompareWindow window;
    const int64_t start = window.Clock().Union().firstMs;
};

TEST_F(CompareWindowTest, PanesShowTheirPictureOfTheSharedInstant) {
    ASSERT_EQ(window.Problem(), "");
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(DrawnSoon(window, 0));
    EXPECT_FALSE(Drawn(window, 1));  // captured a second later
    EXPECT_TRUE(window.Pane(1)->ReadoutText().contains(QStringLiteral("まだ画像がありません")));
    EXPECT_EQ(window.Clock().Union().endMs - start, 2000 + 900 + 100);

    // Shift-step to where the second pane starts: ten changes of the first.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(window.Step(+1, /*allPanes=*/true));
    }
    EXPECT_EQ(Since(1000), 0);
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(DrawnSoon(window, 1));
    EXPECT_TRUE(window.Pane(1)->ReadoutText().startsWith(QStringLiteral("コマ 1 / 20")));
    EXPECT_TRUE(window.Pane(0)->ReadoutText().startsWith(QStringLiteral("コマ 11 / 20")));

    // Go to a picture of the selected pane; the other follows on the clock.
    window.SelectPane(1);
    ASSERT_TRUE(window.GoTo("#5"));
    EXPECT_EQ(Since(1400), 0);
    EXPECT_EQ(window.Clock().ViewOf(0).picture, 14u);
    // A capture time to the millisecond; a clock without its marker is a recorded time.
    ASSERT_TRUE(window.GoTo("@10:00:01.300"));
    EXPECT_EQ(Since(1300), 0);
    ASSERT_TRUE(window.GoTo("@10:00:00"));
    EXPECT_EQ(Since(0), 0);
    EXPECT_FALSE(window.GoTo("#99"));
    EXPECT_EQ(Since(0), 0);
    // The selected pane's recorded time, which starts a second after the first pane's.
    ASSERT_TRUE(window.GoTo("0:00:01.5"));
    EXPECT_EQ(window.Clock().ViewOf(1).picture, 15u);
    EXPECT_EQ(Since(2500), 0);
}

TEST_F(CompareWindowTest, TheOffsetFieldMovesItsPane) {
    // Setting the field's value must reach the clock as typing would. Moving the second camera
    // 1000 ms earlier lines it up with the first, so both have a picture at the start and the
    // range shrinks to 2000 ms.
    window.Pane(1)->OffsetField()->setValue(-1000);
    EXPECT_EQ(window.Clock().Offset(1), -1000);
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(DrawnSoon(window, 1));
    EXPECT_TRUE(window.Pane(1)->ReadoutText().contains(QStringLiteral("オフセット -1000 ms")));
    EXPECT_EQ(window.Clock().Union().endMs - start, 2000);
}

TEST_F(CompareWindowTest, FullSpeedPlaysToTheEndAndStops) {
    // A rate of 0 means full speed, with no pacing by the clock.
    window.SetRate(0.0);
    window.Play();
    ASSERT_TRUE(PumpUntil([this] { return !window.IsPlaying(); }, 30000));
    EXPECT_EQ(window.Clock().Now(), window.Clock().Union().endMs);
    ASSERT_TRUE(Settled());
    // The clock stops on the end of the range, which lies past the last picture of either camera,
    // so both panes go blank.
    EXPECT_FALSE(Drawn(window, 0));
    EXPECT_FALSE(Drawn(window, 1));
    // Every picture, none skipped at full speed.
    EXPECT_EQ(window.Pane(0)->Decoder().Taken().shown, 20u);
    EXPECT_EQ(window.Pane(0)->Decoder().Taken().skipped, 0u);
}

TEST_F(CompareWindowTest, AStillHoldsEveryPaneAsShown) {
    ASSERT_TRUE(DrawnSoon(window, 0));
    const std::string path = folder.File("still.png");
    std::string reason;
    ASSERT_TRUE(window.SaveStill(path, reason)) << reason;
    const test::ProgramRun described =
        test::RunProgram(folder, {"identify", "-format", "%m %w %h", path});
    // The still has the size of the area that holds the panes, not that of the recorded pictures.
    const QSize size = window.PaneArea()->size();
    EXPECT_EQ(described.out,
              "PNG " + std::to_string(size.width()) + " " + std::to_string(size.height()));
    const QImage read(QString::fromStdString(path));
    const QPoint middle = window.Pane(0)->Picture()->geometry().center();
    EXPECT_NE(read.pixelColor(middle), QColor(Qt::black));  // the first pane's picture
    EXPECT_FALSE(window.SaveStill(folder.File("no/such/folder/still.png"), reason));
    EXPECT_NE(reason.find("no/such/folder"), std::string::npos);
}

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A timer of the window's thread goes on firing, and the panes step, while the export runs;
// the export then tells where it went, and its files pass sha256sum.
TEST_F(CompareWindowTest, TheWindowGoesOnWhileItExports) {
    std::filesystem::create_directory(folder.File("out"));
    int firedWhileExporting = 0;
    QTimer timer;
    // Started before the export, so it fires ahead of the window's poll of the job.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (window.ExportRunning()) {
            ++firedWhileExporting;
        }
    });
    timer.start(0);
    ASSERT_TRUE(window.StartExport(folder.File("out/cmp")));
    EXPECT_TRUE(window.ExportRunning());
    EXPECT_TRUE(window.ExportProgress()->isVisible());
    EXPECT_FALSE(window.StartExport(folder.File("out/again")));  // one at a time
    EXPECT_TRUE(window.Step(+1, false));
    ASSERT_TRUE(PumpUntil([this] { return !window.ExportRunning(); }, 60000));
    EXPECT_GT(firedWhileExporting, 0);
    EXPECT_FALSE(window.ExportProgress()->isVisible());
    EXPECT_TRUE(window.Notice().startsWith(QStringLiteral("書き出しました")))
        << window.Notice().toStdString();
    EXPECT_EQ(FilesIn(folder.File("out")),
              (std::set<std::string>{"cmp.1.y4m", "cmp.1.y4m.timestamps", "cmp.2.y4m",
                                     "cmp.2.y4m.timestamps", "cmp.timestamps", "cmp.csv",
                                     "cmp.report.txt", "cmp.sha256"}));
    const test::ProgramRun check = test::RunProgram(
        folder, {"env", "-C", folder.File("out"), "sha256sum", "--strict", "-c", "cmp.sha256"});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

// 'a' and 'b' mark In and Out on the shared clock, over the slider; the export then covers
// that part only, and a mark pressed again where it is goes away.
TEST_F(CompareWindowTest, TheExportTakesTheInToOutRange) {
    std::filesystem::create_directory(folder.File("out"));
    const auto press = [this](Qt::Key key, const char* text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(&window, &event);
    };
    window.MoveTo(start + 500);
    press(Qt::Key_A, "a");
    EXPECT_TRUE(window.Notice().startsWith(QStringLiteral("開始点 2026-03-01 10:00:00.500")))
        << window.Notice().toStdString();
    window.MoveTo(start + 1400);
    press(Qt::Key_B, "b");
    ASSERT_EQ(window.InMs(), start + 500);
    ASSERT_EQ(window.OutMs(), start + 1400);
    const auto* slider = window.findChild<MarkedSlider*>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->ShownMarks().inMs, 500u);
    EXPECT_EQ(slider->ShownMarks().outMs, 1400u);

    ASSERT_TRUE(window.StartExport(folder.File("out/cmp")));
    ASSERT_TRUE(PumpUntil([this] { return !window.ExportRunning(); }, 60000));
    ASSERT_TRUE(window.Notice().startsWith(QStringLiteral("書き出しました")))
        << window.Notice().toStdString();
    const char* const script =
        "import csv, sys\n"
        "rows = list(csv.DictReader(open(sys.argv[1], newline='')))\n"
        "print(len(rows), rows[0]['clock'], rows[-1]['clock'], rows[-1]['instant_ms'])\n";
    const test::ProgramRun table =
        test::RunProgram(folder, {"python3", "-c", script, folder.File("out/cmp.csv")});
    EXPECT_EQ(table.out, "10 2026-03-01 10:00:00.500 2026-03-01 10:00:01.400 900\n") << table.err;

    press(Qt::Key_B, "b");  // again at Out: gone, and the export covers the whole span
    EXPECT_EQ(window.OutMs(), std::nullopt);
    EXPECT_EQ(window.ExportRange(), std::nullopt);
    EXPECT_EQ(slider->ShownMarks().outMs, std::nullopt);
}

// The cancel button, and closing the window, stop the export at once: nothing is left.
TEST_F(CompareWindowTest, ACancelOrClosingTheWindowLeavesNoFile) {
    std::filesystem::create_directory(folder.File("out"));
    ASSERT_TRUE(window.StartExport(folder.File("out/cmp")));
    window.CancelExport();
    ASSERT_TRUE(PumpUntil([this] { return !window.ExportRunning(); }, 60000));
    EXPECT_TRUE(window.Notice().startsWith(QStringLiteral("書き出しを中止しました")))
        << window.Notice().toStdString();
    EXPECT_EQ(FilesIn(folder.File("out")), std::set<std::string>{});

    ASSERT_TRUE(window.StartExport(folder.File("out/cmp")));
    window.close();
    EXPECT_FALSE(window.ExportRunning());
    EXPECT_EQ(FilesIn(folder.File("out")), std::set<std::string>{});
}

// The readouts stand on each picture's band, as in the main window, and its key hides
// them; the names stay.
TEST_F(CompareWindowTest, TheReadoutKeyHidesTheBandsOverThePictures) {
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(DrawnSoon(window, 0));
    const QImage shown = window.Pane(0)->Picture()->grab().toImage();
    EXPECT_TRUE(window.Pane(0)->ReadoutText().startsWith(QStringLiteral("コマ 1 / 20")));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
    QApplication::sendEvent(&window, &press);
    EXPECT_FALSE(window.ReadoutsShown());
    EXPECT_EQ(window.Pane(0)->ReadoutText(), QString());
    EXPECT_EQ(window.Pane(1)->ReadoutText(), QString());
    const QImage hidden = window.Pane(0)->Picture()->grab().toImage();
    ASSERT_EQ(shown.size(), hidden.size());
    // Only the bottom of the picture changed.
    const int height = shown.height();
    EXPECT_EQ(shown.copy(0, 0, shown.width(), height * 3 / 4),
              hidden.copy(0, 0, hidden.width(), height * 3 / 4));
    EXPECT_NE(shown.copy(0, height * 3 / 4, shown.width(), height / 4),
              hidden.copy(0, height * 3 / 4, hidden.width(), height / 4));
    const QList<QLabel*> labels = window.Pane(0)->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text() == QStringLiteral("a.msd") && label->isVisible();
    }));
    QApplication::sendEvent(&window, &press);
    EXPECT_TRUE(window.Pane(1)->ReadoutText().contains(QStringLiteral("まだ画像がありません")));
}

// Two and four 640 x 480 panes are more than a screen of 1280 x 1024 holds: the pictures
// become smaller, 4:3, until the window with its frame fits the free area of the screen.
// The suite's screen is smaller than the controls of two panes need; a test of its own runs
// this on a screen of that size.
TEST(CompareWindowSize, TwoAndFourPanesFitAScreenOf1280x1024) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    if (screen.width() < 1280 || screen.height() < 1024) {
        GTEST_SKIP() << "runs on a screen of 1280 x 1024, not " << screen.width() << " x "
                     << screen.height();
    }
    for (int count : {2, 4}) {
        SCOPED_TRACE(count);
        TempFolder folder;
        qputenv("XDG_DATA_HOME", folder.File("data").c_str());
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(
                WriteCamera(folder, std::to_string(i) + ".msd", static_cast<uint8_t>(i), 5));
        }
        CompareWindow window(paths);
        ASSERT_EQ(window.Problem(), "");
        window.show();
        ASSERT_TRUE(DrawnSoon(window, 0));
        const QRect frame = window.frameGeometry();
        EXPECT_LE(frame.width(), screen.width());
        EXPECT_LE(frame.height(), screen.height());
        const QSize picture = window.Pane(0)->PictureSize();
        // Two 640-pixel panes do not fit as they are; four of 480 may.
        if (count == 2) {
            EXPECT_LT(picture.width(), 640);
        }
        EXPECT_LE(picture.width(), count == 2 ? 640 : 480);
        EXPECT_GE(picture.width(), 400);
        EXPECT_EQ(picture.width() * 3, picture.height() * 4);
        EXPECT_EQ(window.Pane(count - 1)->Picture()->size(), picture);
        // Drawn at that size: the pictures fill their panes.
        ASSERT_TRUE(PumpUntil([&] {
            const QImage shown = window.Pane(0)->Picture()->grab().toImage();
            return shown.pixelColor(picture.width() - 4, picture.height() / 2) != QColor(Qt::black);
        }));
    }
}

TEST(CompareWindowOffsets, AreKeptForTheSameRecordingsInAnyOrderOrName) {
    const TempFolder folder;
    const std::vector<std::string> cameras = Cameras(folder);
    std::filesystem::copy_file(cameras[1], folder.File("renamed.msd"));
    {
        // This window is destroyed before the next one opens, so the offsets found later must come
        // from storage.
        CompareWindow window(cameras);
        window.SetOffset(1, -250);
        window.SetOffset(0, 40);
    }
    const CompareWindow again(cameras);
    EXPECT_EQ(again.Clock().Offset(0), 40);
    EXPECT_EQ(again.Clock().Offset(1), -250);
    EXPECT_EQ(again.Pane(1)->OffsetField()->value(), -250);
    // The renamed copy of the second camera is now pane 0 and brings its -250 along: offsets
    // follow the recording's content, not its name or position.
    const CompareWindow reordered({folder.File("renamed.msd"), cameras[0]});
    EXPECT_EQ(reordered.Clock().Offset(0), -250);
    EXPECT_EQ(reordered.Clock().Offset(1), 40);
    // Other recordings start without offsets.
    const CompareWindow other({cameras[0], WriteCamera(folder, "c.msd", 2, 5)});
    // The first camera had 40 beside the other recording; an offset belongs to the set of
    // recordings compared, not to a single one.
    EXPECT_EQ(other.Clock().Offset(0), 0);
}

// Sections of every wrong type, and a file nested far too deep, open a window without kept
// offsets that says why; the next change keeps a damaged section aside under its name.
TEST(CompareWindowOffsets, DamagedOnesAreNotUsedAndSaidOnce) {
    const TempFolder folder;
    const std::vector<std::string> cameras = Cameras(folder);
    CompareOffsets offsets;
    std::string reason;
    ASSERT_TRUE(offsets.Identify(cameras, reason)) << reason;
    const SidecarStore store(SidecarStore::DefaultFolder());
    const std::filesystem::path file = store.PathOf(offsets.SetKey());
    std::filesystem::create_directories(file.parent_path());
    std::string key;
    ASSERT_TRUE(ContentKeyOf(cameras[0], key, reason)) << reason;
    const std::string entry = "{\"recording\":\"" + key + "\",\"offsetMs\":";
    struct Case {
        std::string text;
        const char* said;  // in the notice
    };
    const Case cases[] = {
        {R"({"compare":{"offsets":[{"recording":5,"offsetMs":0}]}})", "「compare」"},
        {"{\"compare\":{\"offsets\":[" + entry + "\"40\"}]}}", "「compare」"},
        {"{\"compare\":{\"offsets\":[" + entry + "40.5}]}}", "「compare」"},
        {"{\"compare\":{\"offsets\":[" + entry + "9223372036854775808}]}}", "「compare」"},
        {"{\"compare\":{\"offsets\":[" + entry + "-9223372036854775808}]}}", "「compare」"},
        {"{\"compare\":{\"offsets\":[" + entry + "3600001}]}}", "「compare」"},
        {R"({"compare":{"offsets":{"recording":"x","offsetMs":0}}})", "「compare」"},
        {R"({"compare":{"offsets":[7]}})", "「compare」"},
        {R"({"compare":[]})", "「compare」"},
        {R"({"compare":null,"x":1})", nullptr},
        {"{\"x\":" + std::string(600000, '[') + std::string(600000, ']') + "}", "nested too deep"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file.string() + ".bad");
        test::WriteTextFile(file, c.text);
        {
            CompareWindow window(cameras);
            EXPECT_EQ(window.Clock().Offset(0), 0) << c.text.substr(0, 80);
            if (c.said == nullptr) {
                EXPECT_TRUE(window.Notice().isEmpty()) << window.Notice().toStdString();
            } else {
                EXPECT_TRUE(window.Notice().contains(QString::fromUtf8(c.said)))
                    << c.text.substr(0, 80) << ": " << window.Notice().toStdString();
            }
            window.SetOffset(0, 30);
        }  // writes the offset
        if (c.said != nullptr && c.said[0] != 'n') {
            const CompareWindow again(cameras);
            EXPECT_EQ(again.Clock().Offset(0), 30);
            EXPECT_TRUE(again.Notice().isEmpty()) << again.Notice().toStdString();
            nlohmann::json aside;
            ASSERT_TRUE(store.ReadSection(offsets.SetKey(), "compare.bad", aside, reason));
            EXPECT_EQ(aside, nlohmann::json::parse(c.text)["compare"]);
        }
    }
    // A window that cannot read the file leaves it as it is.
    EXPECT_EQ(std::filesystem::file_size(file), 1200006u);
}

TEST(CompareWindowRefusal, ARecordingThatCannotBeOpenedIsNamed) {
    const TempFolder folder;
    test::WriteTextFile(folder.File("text.msd"), "no recording");
    const std::string camera = WriteCamera(folder, "a.msd", 0, 3);
    // Construction succeeds even so; the failure is reported through Problem(), which is empty
    // when all recordings open.
    const CompareWindow window({camera, folder.File("text.msd")});
    EXPECT_NE(window.Problem().find("text.msd"), std::string::npos);
}

}  // namespace
}  // namespace qv
