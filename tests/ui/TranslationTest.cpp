// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/Translation.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "support/TempFolder.h"
#include "support/VideoRecording.h"
#include "ui/compare/ComparePane.h"
#include "ui/compare/CompareWindow.h"
#include "ui/evidence/ExportDialog.h"
#include "ui/evidence/StillNameDialog.h"
#include "ui/evidence/VerifyDialog.h"
#include "ui/main/DialogLayout.h"
#include "ui/widgets/GoToBox.h"
#include "ui/widgets/PictureWidget.h"

namespace qv {
namespace {

using test::DialogDriver;
using test::TempFolder;

// The build supplies the path of the source tree, which must be there when the tests run: they
// read the translation file and the C++ sources themselves.
const std::filesystem::path kSourceDir = QV_SOURCE_DIR;

// Kana, CJK ideographs and punctuation, and the full- and half-width forms (ｷｬﾝｾﾙ).
bool HasJapanese(const QString& text) {
    // Looks at UTF-16 units: サ (30B5) and the half-width ｷ (FF77) count, the arrow → (2192) does
    // not. Characters outside the basic plane are stored as surrogates, which lie outside these
    // ranges, so they are not recognised.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x30ff) || (u >= 0x3400 && u <= 0x9fff) ||
            (u >= 0xf900 && u <= 0xfaff) || (u >= 0xff00 && u <= 0xffef)) {
            return true;
        }
    }
    return false;
}

// One message element of the Qt translation file, together with the context it stands in.
struct TsMessage {
    QString context;
    QString source;
    QString translation;
    QString type;  // "unfinished", "vanished", "obsolete" or empty for a finished one
};

std::vector<TsMessage> ReadTranslations() {
    QFile file(
        QString::fromStdString((kSourceDir / "ui" / "translations" / "quenvista_en.ts").string()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QXmlStreamReader xml(&file);
    std::vector<TsMessage> messages;
    QString context;
    while (!xml.atEnd()) {
        // Only opening tags matter here, since readElementText consumes the text and the closing
        // tag that follow.
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == u"name") {
            // The name stands ahead of the messages of its context, so it is kept and copied into
            // each one until the next name replaces it.
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            // Starts an entry with the texts still empty; the source and translation elements that
            // follow fill in the last entry of the list.
            messages.push_back({context, {}, {}, {}});
        } else if (xml.name() == u"source" && !messages.empty()) {
            messages.back().source = xml.readElementText();
        } else if (xml.name() == u"translation" && !messages.empty()) {
            // The attribute has to be read first, because readElementText moves the reader on and
            // the opening tag's attributes are then gone.
            messages.back().type = xml.attributes().value(QStringLiteral("type")).toString();
            // Plural forms are child elements: all of them count.
            messages.back().translation =
                xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    // The loop also ends at a syntax error, so without this check a file cut short would pass as a
    // shorter list.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// The string literals of C++ code, adjacent ones joined and their common escapes read;
// comments and character literals are skipped.
std::vector<std::string> StringLiterals(const std::string& code) {
    // One index walks the code from start to end. Each branch consumes a whole comment, character
    // or string, so a quote inside one of them is not taken for the start of another.
    std::vector<std::string> literals;
    size_t i = 0;
    const auto skipSpace = [&] {
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) {
            ++i;
        }
    };
    while (i < code.size()) {
        if (code.compare(i, 2, "//") == 0) {
            i = code.find('\n', i);
            // A comment that nothing closes runs to the end of the code; npos as an index would
            // break the loop.
            i = i == std::string::npos ? code.size() : i;
        } else if (code.compare(i, 2, "/*") == 0) {
            i = code.find("*/", i + 2);
            i = i == std::string::npos ? code.size() : i + 2;
        } else if (code[i] == '\'' &&
                   (i == 0 || !std::isalnum(static_cast<unsigned char>(code[i - 1])))) {
            // Reached only when no letter or digit stands before the quote, so the digit separator
            // in 1'000 does not open a character literal and swallow the code after it.
            for (++i; i < code.size() && code[i] != '\''; ++i) {
                // Steps over the character after a backslash, so that '\'' ends at its last quote
                // and not at the escaped one.
                i += code[i] == '\\' ? 1 : 0;
            }
            ++i;
        } else if (code[i] == '"') {
            std::string literal;
            // Goes round again for each further literal that follows after nothing but white
            // space, as the compiler joins them: "ab" "cd" becomes the one text abcd.
            while (i < code.size() && code[i] == '"') {
                for (++i; i < code.size() && code[i] != '"'; ++i) {
                    if (code[i] != '\\' || i + 1 >= code.size()) {
                        literal += code[i];
                        continue;
                    }
                    const char escaped = code[++i];
                    // \n and \t become the control characters; any other escape gives the
                    // character after the backslash, which is right for \" and \\.
                    literal += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                }
                ++i;
                skipSpace();
            }
            literals.push_back(literal);
        } else {
            ++i;
        }
    }
    return literals;
}

TEST(StringLiterals, JoinsAdjacentOnesAndSkipsCommentsAndCharacters) {
    // The first two literals join across the line break into x"yz and a newline. Both "no" stand
    // in comments, the lone double quote is a character literal, and "w" is found only if the
    // separator in 1'000 is passed over.
    const std::string code =
        "a(\"x\\\"y\" \n \"z\\n\"); // \"no\"\n/* \"no\" */ c = '\"'; d = 1'000; e(\"w\");";
    EXPECT_EQ(StringLiterals(code), (std::vector<std::string>{"x\"yz\n", "w"}));
}

TEST(Translations, EveryTextHasAFinishedEnglishTranslationWithItsPlaceholders) {
    const std::vector<TsMessage> messages = ReadTranslations();
    // An empty or wrongly read file would let the loop below pass without checking anything, so a
    // fair number of messages is demanded first.
    ASSERT_GT(messages.size(), 100u);
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    const auto placeholders = [&](const QString& text) {
        // A multiset ignores the order but keeps the count: "%2 of %1" matches "%1 / %2", while a
        // placeholder used twice in the source must be used twice in the translation as well.
        std::multiset<QString> found;
        for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) {
            found.insert(match.captured());
        }
        return found;
    };
    for (const TsMessage& message : messages) {
        SCOPED_TRACE(message.context.toStdString() + ": " + message.source.toStdString());
        // A finished message has no type, so unfinished, vanished and obsolete ones all fail here.
        EXPECT_TRUE(message.type.isEmpty()) << message.type.toStdString();
        EXPECT_FALSE(message.translation.trimmed().isEmpty());
        EXPECT_FALSE(HasJapanese(message.translation)) << message.translation.toStdString();
        EXPECT_EQ(placeholders(message.translation), placeholders(message.source));
    }
}

// Whatever Japanese a window source holds is a text to translate: each such literal must be
// a source of the translations, so a text that does not go through tr() fails here.
TEST(Translations, EveryJapaneseTextOfTheWindowsSourcesIsTranslated) {
    std::set<std::string> translated;
    for (const TsMessage& message : ReadTranslations()) {
        // An unfinished or obsolete entry does not count as a translation, so its text is reported
        // below if a source still uses it.
        if (message.type.isEmpty()) {
            translated.insert(message.source.toStdString());
        }
    }
    // Not a text: the dialog's font family.
    const std::set<std::string> notTexts = {"ＭＳ Ｐゴシック"};
    // The window's texts, and the key table's, which the window shows.
    std::vector<std::filesystem::path> files = {kSourceDir / "review" / "KeyTable.cpp"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceDir / "ui")) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".cpp" || extension == ".h") {
            files.push_back(entry.path());
        }
    }
    int scanned = 0;
    for (const std::filesystem::path& file : files) {
        ++scanned;
        for (const std::string& literal : StringLiterals(test::ReadTextFile(file))) {
            // The literals come joined and with their escapes read, as the translation file holds
            // its sources, so a text split over several source lines still matches. Literals
            // without Japanese are passed over.
            if (HasJapanese(QString::fromStdString(literal)) && !notTexts.contains(literal) &&
                !translated.contains(literal)) {
                // Records the failure and carries on, so one run lists each text that is absent
                // from the file.
                ADD_FAILURE() << file.filename().string() << ": \"" << literal
                              << "\" is not in ui/translations/quenvista_en.ts";
            }
        }
    }
    // Guards against a wrong source path or a moved folder, with which the loop would find nothing
    // to complain about.
    EXPECT_GT(scanned, 20);
}

// Every text a widget shows or says (accessibility included), with where it was found.
void CollectTexts(QWidget& root, std::vector<std::pair<std::string, QString>>& texts) {
    // findChildren goes through all levels but leaves out the root itself, whose window title and
    // tooltip count too.
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* widget : widgets) {
        const std::string where = widget->metaObject()->className() + std::string(" ") +
                                  widget->objectName().toStdString();
        // Empty texts are dropped, so the size of the list tells how many real texts were seen;
        // one test relies on that.
        const auto add = [&](const char* what, const QString& text) {
            if (!text.isEmpty()) {
                texts.emplace_back(where + " " + what, text);
            }
        };
        add("window title", widget->windowTitle());
        add("tooltip", widget->toolTip());
        add("status tip", widget->statusTip());
        add("what's this", widget->whatsThis());
        add("accessible name", widget->accessibleName());
        add("accessible description", widget->accessibleDescription());
        // The properties above exist on each widget; the text it displays depends on its type.
        // qobject_cast gives null for another type, so the first branch that fits is the one used.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            add("text", label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            add("text", button->text());
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            add("text", edit->text());
            add("placeholder", edit->placeholderText());
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            add("title", box->title());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // All the items are read, not just the chosen one, because the others appear as soon
            // as the list is opened.
            for (int item = 0; item < combo->count(); ++item) {
                add("item", combo->itemText(item));
            }
        } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
            add("title", menu->title());
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            const QAbstractItemModel* model = view->model();
            // A view may have no model, in which case rows and headers are both skipped. Only
            // top-level rows are visited, which covers lists and tables but not the children of a
            // tree.
            for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    add("item", model->index(row, column).data().toString());
                    add("item tooltip", model->index(row, column).data(Qt::ToolTipRole).toString());
                }
            }
            for (int column = 0; model != nullptr && column < model->columnCount(); ++column) {
                add("header", model->headerData(column, Qt::Horizontal).toString());
            }
        }
        // A menu's items are actions and not child widgets, so this is where their texts are
        // picked up.
        for (QAction* action : widget->actions()) {
            add("action", action->text());
            add("action tooltip", action->toolTip());
            add("action status tip", action->statusTip());
        }
    }
}

// The English window: the dialog with a recording loaded and the readouts on.
class EnglishWindow : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(translation.Loaded());
        path = (folder / "rec.msd").string();
        // The numbers checked later rest on this recording: 20 pictures 100 ms apart, which puts
        // the last one at 1900 ms.
        ASSERT_EQ(test::WriteVideoRecording(path, 2, 20, 100).shown.size(), 20u);
        driver = std::make_unique<DialogDriver>(StartupRequest{}, (folder / "quenvista").string());
        ASSERT_TRUE(driver->WaitForFirstRepaint());
        History& history = driver->Dialog().HistoryList();
        history.AddEntry(path);
        history.SelectEntry(0);
        // The timeline is filled while the event loop runs, so the tests must wait for all 20
        // pictures before they read positions or counts.
        ASSERT_TRUE(driver->WaitUntil([&] { return Dialog().Timeline().Pictures().size() == 20; }));
        // 500 ms is the sixth picture, as the first stands at 0; the readout checked below says
        // "Frame 6 / 20" for it.
        Dialog().PlayerObject()->ShowFrameAt(500);
        driver->Settle();
    }

    MainDialog& Dialog() { return driver->Dialog(); }

    void ExpectNoJapanese(const std::vector<std::pair<std::string, QString>>& texts) {
        for (const auto& [where, text] : texts) {
            EXPECT_FALSE(HasJapanese(text)) << where << ": " << text.toStdString();
        }
    }

    // Must stay ahead of the driver: members are built in order, and the translation has to be
    // installed before the dialog sets its texts. On the way out the driver goes first, then the
    // folder with its files.
    const Translation translation{WindowLanguage::kEnglish};
    TempFolder folder;
    std::string path;
    std::unique_ptr<DialogDriver> driver;
};

TEST_F(EnglishWindow, EveryWidgetMenuAndPanelOfTheDialogIsInEnglish) {
    MainDialog& dialog = Dialog();
    // The action switches the readouts over, so triggering it while they are on would turn them
    // off.
    if (!dialog.ReadoutsShown()) {
        test::Trigger(dialog, "readouts");
    }
    std::vector<std::pair<std::string, QString>> texts;
    // A bookmark in the list panel, and the notice of an In mark.
    driver->Prompt().bookmarkNotes = {"gate"};
    driver->PressKey(Qt::Key_M);
    // Without the bookmark the list panel would have no row, and its item texts would go
    // unchecked.
    ASSERT_EQ(dialog.Marks().Bookmarks().size(), 1u);
    driver->PressKey(Qt::Key_A);
    texts.emplace_back("notice", QString::fromStdString(dialog.Notice()));
    test::Trigger(dialog, "bookmarkList");
    ASSERT_NE(dialog.Bookmarks(), nullptr);
    // Texts are gathered in both layouts, in case one of them shows or shortens something the
    // other does not.
    for (const int mode : {DialogLayout::kLarge, DialogLayout::kMedium}) {
        ASSERT_EQ(dialog.ApplyLayout(mode), 1);
        CollectTexts(dialog, texts);
    }
    for (QMenu* menu : {dialog.WindowMenu(), dialog.FullScreenMenu()}) {
        CollectTexts(*menu, texts);
    }
    // The readouts, the notice and the key panel are not among the widget properties that
    // CollectTexts reads, so they are fetched from their own methods.
    for (const std::string& line : dialog.Picture()->ReadoutText()) {
        texts.emplace_back("readout", QString::fromStdString(line));
    }
    texts.emplace_back("slider tooltip", dialog.SliderToolTip(0));
    driver->PressKey(Qt::Key_F1);
    // The rows are worth checking only if F1 really opened the panel; Escape closes it again
    // further down.
    ASSERT_TRUE(dialog.Picture()->KeyPanelShown());
    for (const auto& [keys, meaning] : dialog.Picture()->KeyPanelRows()) {
        texts.emplace_back("key panel", keys + QStringLiteral(" ") + meaning);
    }
    texts.emplace_back("key panel footer", dialog.Picture()->KeyPanelFooter());
    driver->PressKey(Qt::Key_Escape);
    ExpectNoJapanese(texts);
    // A collection that came out nearly empty would contain no Japanese either, so its size is
    // checked as well.
    ASSERT_GT(texts.size(), 60u);

    // The translation is the one shown, not merely a text without Japanese.
    EXPECT_EQ(test::Widget(dialog, "playButton")->accessibleName(), QStringLiteral("Play"));
    EXPECT_EQ(qobject_cast<QLabel*>(test::Widget(dialog, "totalTime"))->text(),
              QStringLiteral("00:00:01.900"));
    EXPECT_EQ(test::Item(dialog, "removeEntry")->text(), QStringLiteral("&Remove from list"));
    // 26 characters reach just past the first two digits after the packet number, so the rest of
    // the line is left out of the comparison.
    EXPECT_EQ(dialog.Picture()->ReadoutText().at(0).substr(0, 26), "Frame 6 / 20  Packet 5  00");
}

TEST_F(EnglishWindow, EveryMessageAndPromptIsInEnglish) {
    MainDialog& dialog = Dialog();
    test::ScriptedPrompt& prompt = driver->Prompt();
    History& history = dialog.HistoryList();
    const std::string other = (folder / "other.txt").string();
    test::WriteTextFile(other, "text");
    test::Trigger(dialog, "exportBookmarks");  // none yet
    // This and the next two steps bring one refusal each: two paths in a single drop, a dropped
    // text file, and the same text file picked in the file dialog.
    history.HandleDrop({path, path});
    history.HandleDrop({other});
    prompt.chosenFiles = {other};
    history.AddFileDialog();
    // Answering No keeps the recording in the list, which the go-to and still steps below depend
    // on.
    prompt.answers = {Prompt::Answer::No};
    history.DeleteSelectedFile();
    // Six of these are refused, among them #99 beyond the 20 pictures and a 30th of February. The
    // last, #3, is accepted, which ends the asking and leaves the notice checked at the end.
    prompt.goToTexts = {"", "abc", "#0", "#99", "9:00:00", "2007-02-30 10:00:00", "#3"};
    test::Trigger(dialog, "goTo");
    prompt.stillNames = {"still"};
    test::Click(dialog, "stillButton");
    driver->Settle();
    prompt.answers = {Prompt::Answer::No};
    // This file was never written. It becomes entry 1 because the recording kept place 0, and
    // selecting it brings up the message about the missing file.
    history.AddEntry((folder / "gone.msd").string());
    history.SelectEntry(1);

    std::vector<std::pair<std::string, QString>> texts;
    // The scripted prompt records what it was asked to show, so the messages of the whole sequence
    // can be checked together here.
    for (const Prompt::Message& message : prompt.messages) {
        texts.emplace_back("message", QString::fromStdString(message.text));
        texts.emplace_back("message caption", QString::fromStdString(message.caption));
    }
    for (const Prompt::OpenFileRequest& request : prompt.fileRequests) {
        texts.emplace_back("file dialog title", QString::fromStdString(request.title));
        for (const Prompt::FileFilter& filter : request.filters) {
            texts.emplace_back("file filter", QString::fromStdString(filter.description));
        }
    }
    for (const std::string& reason : prompt.goToReasons) {
        texts.emplace_back("go-to refusal", QString::fromStdString(reason));
    }
    ExpectNoJapanese(texts);
    // No bookmarks, three refusals, the delete question, the still saved, the missing file.
    EXPECT_EQ(prompt.messages.size(), 7u);
    // The counts prove that each step above brought up its text; a step that did nothing would
    // otherwise go unnoticed.
    EXPECT_EQ(prompt.fileRequests.size(), 1u);
    EXPECT_EQ(prompt.goToReasons.size(), 6u);
    EXPECT_EQ(dialog.Notice(), "→ #3");
}

TEST_F(EnglishWindow, TheGoToBoxAndTheStillNameDialogAreInEnglish) {
    GoToBox goTo(&Dialog(), [](const std::string&) { return std::string("refused"); });
    StillNameDialog stillName(&Dialog());
    std::vector<std::pair<std::string, QString>> texts;
    // Neither dialog is shown or filled in: the texts are in place once the constructors have run.
    CollectTexts(goTo, texts);
    CollectTexts(stillName, texts);
    ExpectNoJapanese(texts);
    EXPECT_EQ(goTo.windowTitle(), QStringLiteral("Go to"));
    EXPECT_EQ(stillName.windowTitle(), QStringLiteral("Save still"));
}

TEST_F(EnglishWindow, TheCompareWindowIsInEnglish) {
    const std::string second = (folder / "second.msd").string();
    // Ten pictures against the twenty of the first recording, so this one ends earlier on the
    // common clock.
    ASSERT_EQ(test::WriteVideoRecording(second, 2, 10, 100).shown.size(), 10u);
    CompareWindow compare({path, second}, &Dialog());
    ASSERT_EQ(compare.Problem(), "");
    compare.show();
    ASSERT_TRUE(driver->WaitUntil([&] { return compare.PanesIdle(); }));
    // One millisecond before the end of the joint span, where only the longer recording still has
    // something to show, so the other pane gives its text for that case. The panes work in the
    // background, hence the second wait.
    compare.MoveTo(compare.Clock().Union().endMs - 1);  // past the shorter one
    ASSERT_TRUE(driver->WaitUntil([&] { return compare.PanesIdle(); }));
    std::vector<std::pair<std::string, QString>> texts;
    CollectTexts(compare, texts);
    for (size_t pane = 0; pane < compare.PaneCount(); ++pane) {
        texts.emplace_back("pane readout", compare.Pane(pane)->ReadoutText());
    }
    // This is not a position, so the window answers with a notice, whose text is then collected.
    compare.GoTo("abc");
    texts.emplace_back("notice", compare.Notice());
    ExpectNoJapanese(texts);
    EXPECT_EQ(compare.windowTitle(), QStringLiteral("Compare"));
}

TEST_F(EnglishWindow, TheExportAndVerifyDialogsAndTheirOutcomesAreInEnglish) {
    MainDialog& dialog = Dialog();
    std::vector<std::pair<std::string, QString>> texts;
    test::Trigger(dialog, "verifyRecording");
    VerifyDialog* verify = dialog.OpenVerifyDialog();
    ASSERT_NE(verify, nullptr);
    // Verification runs in the background; waiting for its end brings the result texts into the
    // collection and not just those of the start. The bound is in milliseconds.
    ASSERT_TRUE(driver->WaitUntil([&] { return verify->Done(); }, 60000));
    CollectTexts(*verify, texts);
    test::Trigger(dialog, "exportRange");
    ExportDialog* exporter = dialog.OpenExportDialog();
    ASSERT_NE(exporter, nullptr);
    // Collected once before the export and again after it, because the dialog's texts can change
    // when it finishes.
    CollectTexts(*exporter, texts);
    exporter->PlaceEdit()->setText(QString::fromStdString((folder / "clip.y4m").string()));
    exporter->StartButton()->click();
    // The message marks the end of the export. Its text and caption are collected below with the
    // dialog's own.
    ASSERT_TRUE(driver->WaitUntil([&] { return !driver->Prompt().messages.empty(); }, 60000));
    CollectTexts(*exporter, texts);
    for (const Prompt::Message& message : driver->Prompt().messages) {
        texts.emplace_back("message", QString::fromStdString(message.text));
        texts.emplace_back("message caption", QString::fromStdString(message.caption));
    }
    ExpectNoJapanese(texts);
}

// A text shown by a label or a button with text must fit it, in L and M: the control keeps
// its place and size, so a translation that is too long is cut.
void ExpectTextsFit(QWidget& root, const std::string& where) {
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // Asks whether the widget would be visible if the root were shown, so the check also works
        // on dialogs that are never opened. Hidden controls are left out.
        if (!widget->isVisibleTo(&root)) {
            continue;
        }
        const QFontMetrics metrics(widget->font());
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            const QRect room = label->contentsRect();
            // A label that wraps has a fixed width, so its height at that width is what can run
            // over; any other label is one line, measured by its width.
            const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                 : metrics.horizontalAdvance(label->text());
            EXPECT_LE(needed, label->wordWrap() ? label->height() : room.width())
                << where << ": \"" << label->text().toStdString() << "\"";
        } else if (auto* button = qobject_cast<QPushButton*>(widget);
                   button && !button->text().isEmpty()) {
            QString text = button->text();
            // The ampersand marks the shortcut letter and is not drawn, so counting it would make
            // the text seem wider than it is.
            text.remove(QLatin1Char('&'));
            // Room for the button's frame on either side.
            EXPECT_LE(metrics.horizontalAdvance(text) + 8, button->width())
                << where << ": \"" << text.toStdString() << "\"";
        }
    }
}

TEST_F(EnglishWindow, EnglishTextsFitTheirControlsInLAndM) {
    MainDialog& dialog = Dialog();
    // Without the bitmaps the buttons show their texts.
    for (const int mode : {DialogLayout::kLarge, DialogLayout::kMedium}) {
        // The control sizes belong to the layout, so the same texts have to be measured again in
        // each.
        ASSERT_EQ(dialog.ApplyLayout(mode), 1);
        ExpectTextsFit(dialog, mode == DialogLayout::kLarge ? "L" : "M");
    }
    GoToBox goTo(&dialog, [](const std::string&) { return std::string(); });
    ExpectTextsFit(goTo, "go to");
    StillNameDialog stillName(&dialog);
    ExpectTextsFit(stillName, "still name");
}

// Within one menu no two items share a mnemonic, in either language; the Japanese window
// menu has its one described pair, C for 一覧から削除 and キャンセル.
TEST(MenuMnemonics, AreUniqueWithinEachMenu) {
    for (const WindowLanguage language : {WindowLanguage::kJapanese, WindowLanguage::kEnglish}) {
        // Installed before the driver builds the dialog, so the menus get this language; both are
        // gone again before the next one starts.
        const Translation translation(language);
        DialogDriver driver;
        MainDialog& dialog = driver.Dialog();
        QList<QMenu*> menus = dialog.findChildren<QMenu*>();
        // With no menus found, the loop below would pass without testing anything.
        ASSERT_GE(menus.size(), 3);
        for (QMenu* menu : menus) {
            std::map<QChar, int> uses;
            for (QAction* action : menu->actions()) {
                const QString text = action->text();
                const qsizetype at = text.indexOf(QLatin1Char('&'));
                // The shortcut is the letter after the first ampersand, so a text without one, or
                // with one at its very end, has none. Capitals are used for counting because &c
                // and &C answer to the same key.
                if (at >= 0 && at + 1 < text.size()) {
                    ++uses[text[at + 1].toUpper()];
                }
            }
            const bool japanese = language == WindowLanguage::kJapanese;
            for (const auto& [letter, count] : uses) {
                const bool described = japanese && menu == dialog.WindowMenu() && letter == u'C';
                // For the described pair two is required, not merely allowed: a single C in the
                // Japanese window menu would fail too, which shows when the exception is no longer
                // needed.
                EXPECT_EQ(count, described ? 2 : 1)
                    << (japanese ? "ja " : "en ") << menu->title().toStdString() << " &"
                    << QString(letter).toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace qv
