// SPDX-License-Identifier: GPL-3.0-or-later
// In and Out marks, the A–B loop and bookmarks: kept per recording in the sidecar under
// the recording's content key, saved at every change.
#include <QSlider>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "container/ContentKey.h"
#include "engine/Player.h"
#include "review/BookmarkMerge.h"
#include "review/Sidecar.h"
#include "ui/main/MainDialog.h"
#include "ui/widgets/BookmarkPanel.h"
#include "ui/widgets/MarkedSlider.h"

namespace qv {

namespace {

// Keeps the In and Out marks, the loop and the bookmarks of the recording, and stores them in its
// sidecar. A command takes the place shown, changes the marks in memory, then refreshes the slider
// and panel and saves the section concerned. Loading first clears what the recording before left
// behind; without a content key the marks still work but are not saved. On saving, In and Out
// replace what the file holds, while bookmarks are merged with it against the state this window
// last shared with the file. A latch keeps the loop from asking for the same restart twice.
constexpr const char* kMarksSection = "marks";
constexpr const char* kBookmarksSection = "bookmarks";

// A place in a video reads "#12"; one without a picture, as in a sound recording, reads "4500 ms".
std::string PlaceText(const MarkPoint& at) {
    return at.picture ? "#" + std::to_string(at.picture->number)
                      : std::to_string(at.timeMs) + " ms";
}

}  // namespace

void MainDialog::RunMarkCommand(KeyCommand command) {
    // The commands that need no place come first, so that they work even while the pictures are
    // still being listed and ShownPoint has nothing to give.
    if (command == KeyCommand::kShowBookmarks) {
        ShowBookmarks();
        return;
    }
    if (command == KeyCommand::kToggleLoop) {
        ToggleLoop();
        return;
    }
    if (command == KeyCommand::kPreviousBookmark || command == KeyCommand::kNextBookmark) {
        // The search starts from the player's position during a run and from the time shown when
        // idle; the player is asked only in the first case.
        const uint32_t from =
            IsPlaying() ? static_cast<uint32_t>(player->PositionMs()) : shownTimeMs;
        const std::optional<size_t> target = command == KeyCommand::kNextBookmark
                                                 ? marks.NextBookmark(from)
                                                 : marks.PreviousBookmark(from);
        if (target) {
            JumpToBookmark(*target);
        } else {
            ShowNotice(tr("その先にブックマークはありません").toStdString());
        }
        return;
    }
    const std::optional<MarkPoint> at = ShownPoint();
    if (!at) {
        ShowNotice(tr("コマの一覧を作成中です").toStdString());
        return;
    }
    if (command == KeyCommand::kAddBookmark) {
        AddBookmark(*at);
        return;
    }
    const bool isIn = command == KeyCommand::kMarkIn;
    // The marks themselves decide what the toggle amounts to. The outcome only selects the notice
    // here; after each of the three the section is saved below.
    const RecordingMarks::Change change = isIn ? marks.ToggleIn(*at) : marks.ToggleOut(*at);
    const QString place = QString::fromStdString(PlaceText(*at));
    switch (change) {
        case RecordingMarks::Change::kSet:
            ShowNotice((isIn ? tr("開始点 %1") : tr("終了点 %1")).arg(place).toStdString());
            break;
        case RecordingMarks::Change::kCleared:
            ShowNotice((isIn ? tr("開始点を解除") : tr("終了点を解除")).toStdString());
            break;
        case RecordingMarks::Change::kSwapped:
            ShowNotice(tr("開始点と終了点を入れ替えました").toStdString());
            break;
    }
    MarksChanged(kMarksSection);
}

// The picture on screen (sound: the time shown); nullopt while the pictures of a video
// recording are still being listed.
std::optional<MarkPoint> MainDialog::ShownPoint() const {
    if (!player || !EntryLoaded()) {
        return std::nullopt;
    }
    if (!player->IsVideo()) {
        return MarkPoint{shownTimeMs, std::nullopt};
    }
    if (!timelineReady) {
        return std::nullopt;
    }
    // The picture on screen is the last one that began by the time shown: with pictures at 0 and
    // 1000 ms and 1400 shown, index 1 is found. The mark then gets that picture's own time, 1000,
    // and the number 2, so marking anywhere within one picture gives the same place.
    const std::optional<size_t> index = timeline.LastAtOrBefore(shownTimeMs);
    if (!index) {
        return std::nullopt;
    }
    const PictureTimeline::Picture& picture = timeline.Pictures()[*index];
    return MarkPoint{picture.timeMs,
                     MarkPoint::Picture{static_cast<uint32_t>(*index + 1), picture.packetIndex,
                                        picture.captureSeconds}};
}

void MainDialog::AddBookmark(const MarkPoint& at) {
    std::string note;
    // Asked before anything changes, so that a cancelled prompt leaves the marks and the file as
    // they were.
    if (!prompt->AskBookmarkNote(note)) {
        return;
    }
    marks.AddBookmark(at, note);
    ShowNotice(tr("ブックマーク %1").arg(QString::fromStdString(PlaceText(at))).toStdString());
    MarksChanged(kBookmarksSection);
}

void MainDialog::ToggleLoop() {
    // Only switching on needs a marked range; switching off works even after the marks have been
    // cleared.
    if (!looping && !marks.Range().marked) {
        ShowNotice(tr("開始点 (a) と終了点 (b) を先に決めてください").toStdString());
        return;
    }
    looping = !looping;
    // A restart asked for under the earlier setting must not hold back the first one after the
    // switch.
    loopRestartAsked = false;
    ShowNotice((looping ? tr("くり返し再生 オン") : tr("くり返し再生 オフ")).toStdString());
    ShowMarksOnSlider();
}

// During a run: a picture at or past Out starts the run again at In, once.
void MainDialog::FollowLoop(uint32_t ms) {
    if (!looping || !IsPlaying() || !transport) {
        loopRestartAsked = false;
        return;
    }
    const std::optional<uint32_t> restart = marks.LoopRestartMs(ms);
    // No restart is due before Out, so the run is back inside the range and the latch opens for
    // the next round.
    if (!restart) {
        loopRestartAsked = false;
    } else if (!loopRestartAsked) {
        loopRestartAsked = true;
        // Out stays on screen for its own interval before the run starts again at In.
        if (player && timelineReady) {
            // The search starts at ms + 1 to pass over the picture itself. With Out at 5000 and
            // the next picture at 5400 the hold is 400 ms; with no later picture it is 0.
            const std::optional<size_t> next = timeline.FirstAtOrAfter(ms + 1);
            player->HoldFirstPacket(next ? timeline.Pictures()[*next].timeMs - ms : 0);
        }
        transport->RunAgainFrom(*restart);
    }
}

void MainDialog::LoopAfterTheEnd(bool wasPlaying) {
    // Covers a run that has ended instead of being turned round by FollowLoop, for instance with
    // Out at the end of the recording. A marked range is taken to have an In point, which is read
    // without a further check.
    if (looping && wasPlaying && !IsPlaying() && marks.Range().marked) {
        // Set before the restart, so that FollowLoop does not ask for a second one on a late
        // picture.
        loopRestartAsked = true;
        transport->RunAgainFrom(marks.In()->timeMs);
    }
}

void MainDialog::JumpToBookmark(size_t index) {
    // An index past the end of the list is ignored, so a caller need not check it against the
    // present bookmarks.
    if (!transport || index >= marks.Bookmarks().size()) {
        return;
    }
    const Bookmark& bookmark = marks.Bookmarks()[index];
    const std::string note = bookmark.note.empty() ? std::string() : "  " + bookmark.note;
    MoveToTime(bookmark.at.timeMs, "→ " + PlaceText(bookmark.at) + note);
}

void MainDialog::ShowBookmarks() {
    // Made once and then kept. It is filled here only at its creation, because LoadMarks and
    // MarksChanged hand each later state to a panel that exists.
    if (!bookmarkPanel) {
        bookmarkPanel = std::make_unique<BookmarkPanel>(
            this, BookmarkPanel::Actions{[this](size_t index) { JumpToBookmark(index); },
                                         [this](size_t index, std::string note) {
                                             if (marks.RenameBookmark(index, std::move(note))) {
                                                 MarksChanged(kBookmarksSection);
                                             }
                                         },
                                         [this](size_t index) {
                                             if (marks.RemoveBookmark(index)) {
                                                 MarksChanged(kBookmarksSection);
                                             }
                                         }});
        bookmarkPanel->SetBookmarks(marks.Bookmarks());
    }
    bookmarkPanel->show();
    bookmarkPanel->raise();
    bookmarkPanel->activateWindow();
}

// --- the sidecar ----------------------------------------------------------------------

void MainDialog::SaySidecarSetAside(const std::string& setAsideAs, const QString& title) {
    // An empty name means that no file was set aside, so there is nothing to tell.
    if (setAsideAs.empty()) {
        return;
    }
    prompt->ShowMessage({tr("この録画のサイドカーは壊れていたため、新しく作りました。\n"
                            "元のファイルは次の場所に残しています:\n%1")
                             .arg(QString::fromStdString(setAsideAs))
                             .toStdString(),
                         title.toStdString(), Prompt::Buttons::Ok, Prompt::Icon::Error});
}

void MainDialog::LoadMarks(const std::string& path, bool opened) {
    // All state of the recording before goes first, whether or not the new one opened. After a
    // failed open the key stays empty, and MarksChanged then writes nothing.
    marks.Clear();
    // Null stands for no state shared with the file yet; it stays so unless the bookmarks section
    // is read and accepted.
    bookmarksBase = nullptr;
    marksSaveFailureSaid = false;
    marksKey.clear();
    marksPath = opened ? path : std::string();
    looping = false;
    std::string reason;
    // The key is cleared on failure in case it was partly filled: an empty key is the sign not to
    // read or save, while marks can still be set for this session.
    if (opened && !ContentKeyOf(path, marksKey, reason)) {
        marksKey.clear();
    }
    if (!marksKey.empty()) {
        nlohmann::json marksSection, bookmarksSection;
        bool oldActivity = false;
        // Both sections must be readable before either is used. If one read fails, the marks stay
        // empty but the key is kept, so later changes are still saved.
        if (!sidecar.ReadSection(marksKey, kMarksSection, marksSection, reason, &oldActivity) ||
            !sidecar.ReadSection(marksKey, kBookmarksSection, bookmarksSection, reason)) {
            // Kept as it is; the next change sets a damaged file aside instead.
            prompt->ShowMessage({tr("この録画のマークとブックマークを読めません:\n%1")
                                     .arg(QString::fromStdString(reason))
                                     .toStdString(),
                                 tr("マーク").toStdString(), Prompt::Buttons::Ok,
                                 Prompt::Icon::Error});
        } else {
            LoadMarkSections(marksSection, bookmarksSection);
            // The file of an older version, large with activity figures that now have a
            // cache of their own: made small again, marks and bookmarks kept.
            if (oldActivity && !sidecar.DropOldActivity(marksKey, reason)) {
                ShowNotice(tr("サイドカーを整理できません: %1")
                               .arg(QString::fromStdString(reason))
                               .toStdString());
            }
        }
    }
    LoadClockOffsets();
    ShowMarksOnSlider();
    if (bookmarkPanel) {
        bookmarkPanel->SetBookmarks(marks.Bookmarks());
    }
}

// Each section on its own: one that cannot be read, or holds a place past the end of the
// recording, is left out (and said once) while the other is used.
void MainDialog::LoadMarkSections(const nlohmann::json& marksSection,
                                  const nlohmann::json& bookmarksSection) {
    const uint32_t durationMs = player ? player->Header().durationMs : 0;
    const auto within = [durationMs](const std::optional<MarkPoint>& point) {
        // A point that is not set passes, and so does one exactly at the end: in 10000 ms, 10000
        // is accepted and 10001 rejects its whole section.
        return !point || point->timeMs <= durationMs;
    };
    std::string reason;
    QStringList ignored;
    // The points can be checked only once they are loaded, so a section that fails the check has
    // already been taken in; loading null afterwards puts it back to empty.
    if (!marks.LoadMarksSection(marksSection, reason) || !within(marks.In()) ||
        !within(marks.Out())) {
        marks.LoadMarksSection(nullptr, reason);
        ignored << QString::fromLatin1(kMarksSection);
    }
    const bool bookmarksRead = marks.LoadBookmarksSection(bookmarksSection, reason) &&
                               std::all_of(marks.Bookmarks().begin(), marks.Bookmarks().end(),
                                           [&](const Bookmark& b) { return within(b.at); });
    if (bookmarksRead) {
        // The base is the section as read, not as later changed here: MarksChanged needs it to
        // tell this window's changes from those of others.
        bookmarksBase = bookmarksSection;
    } else {
        marks.LoadBookmarksSection(nullptr, reason);
        ignored << QString::fromLatin1(kBookmarksSection);
    }
    if (!ignored.empty()) {
        prompt->ShowMessage({tr("この録画のサイドカーの「%1」が壊れているため使いません。\n"
                                "次に変更したとき、元の内容は「%1.bad」として残します。")
                                 .arg(ignored.join(QStringLiteral(", ")))
                                 .toStdString(),
                             tr("マーク").toStdString(), Prompt::Buttons::Ok, Prompt::Icon::Error});
    }
}

void MainDialog::MarksChanged(const char* section) {
    ShowMarksOnSlider();
    if (bookmarkPanel) {
        bookmarkPanel->SetBookmarks(marks.Bookmarks());
    }
    // Without a content key the change shows on the slider and in the panel but goes no further.
    if (marksKey.empty()) {
        return;
    }
    const bool bookmarks = std::string(section) == kBookmarksSection;
    std::string reason, setAsideAs;
    nlohmann::json merged;
    // The callback gets the section as the file holds it now, which another window may have
    // changed since it was read. With A as the base, A and B here and A and C in the file, the
    // merge gives A, B and C; writing this window's list alone would lose C.
    const bool written = sidecar.UpdateSection(
        marksKey, section,
        [&](const nlohmann::json& current) {
            // A scratch object tests whether the file's content can be read, so that this window's
            // marks stay untouched until the write has succeeded.
            RecordingMarks check;
            std::string unread;
            if (!bookmarks) {
                // In and Out are one choice: the latest one stands.
                return SidecarStore::SectionChange{marks.MarksSection(),
                                                   !check.LoadMarksSection(current, unread)};
            }
            // Content that cannot be read cannot be merged: this window's list replaces it, and
            // the true flag reports the old content as unreadable.
            if (!check.LoadBookmarksSection(current, unread)) {
                merged = marks.BookmarksSection();
                return SidecarStore::SectionChange{merged, true};
            }
            // In time order, as this window writes them.
            check.LoadBookmarksSection(
                MergeBookmarks(bookmarksBase, marks.BookmarksSection(), current), unread);
            // Kept outside the callback, because after the write this window takes over the same
            // merged list.
            merged = check.BookmarksSection();
            return SidecarStore::SectionChange{merged};
        },
        reason, SidecarStore::OnDamage::kSetAside, &setAsideAs);
    // Told before the result is looked at, since a damaged file may have been set aside even when
    // the write then failed.
    SaySidecarSetAside(setAsideAs, tr("マーク"));
    if (!written) {
        const QString text = tr("マークを保存できません:\n%1").arg(QString::fromStdString(reason));
        // Only the first failure for a recording opens a message box; later ones show as a notice,
        // so that marking is not interrupted each time. LoadMarks resets the flag.
        if (marksSaveFailureSaid) {
            ShowNotice(text.toStdString());
        } else {
            marksSaveFailureSaid = true;
            prompt->ShowMessage({text.toStdString(), tr("マーク").toStdString(),
                                 Prompt::Buttons::Ok, Prompt::Icon::Error});
        }
        return;
    }
    // Reached only after a successful write. The base has to move on together with the file, or
    // the next merge would start from an outdated state.
    if (bookmarks && marks.LoadBookmarksSection(merged, reason)) {
        // With what the other windows added: the file and this window agree again.
        bookmarksBase = std::move(merged);
        ShowMarksOnSlider();
        if (bookmarkPanel) {
            bookmarkPanel->SetBookmarks(marks.Bookmarks());
        }
    }
}

// Refreshes the readouts along with the track, so callers that change marks or the loop need no
// second call.
void MainDialog::ShowMarksOnSlider() {
    controls->Track()->SetMarks(SliderMarksNow());
    UpdateReadouts();
}

SliderMarks MainDialog::SliderMarksNow() const {
    SliderMarks shown;
    // 0 while no recording is loaded; otherwise the length against which the mark times are
    // placed.
    shown.durationMs = player && EntryLoaded() ? player->Header().durationMs : 0;
    // A mark that is not set leaves its field at the default, so the track can tell it from a mark
    // at 0 ms.
    if (marks.In()) {
        shown.inMs = marks.In()->timeMs;
    }
    if (marks.Out()) {
        shown.outMs = marks.Out()->timeMs;
    }
    for (const Bookmark& bookmark : marks.Bookmarks()) {
        shown.bookmarkMs.push_back(bookmark.at.timeMs);
    }
    shown.looping = looping;
    return shown;
}

}  // namespace qv
