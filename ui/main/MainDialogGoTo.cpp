// SPDX-License-Identifier: GPL-3.0-or-later
// The go-to box's request: a recorded time, a picture number or a capture time; a capture
// time that the recording's clock shows more than once (it was set back) is offered at each
// of its places, one after the other.
#include <QString>
#include <QStringList>

#include "container/CaptureTime.h"
#include "engine/Player.h"
#include "review/GoTo.h"
#include "review/Readout.h"
#include "ui/main/MainDialog.h"

namespace qv {

namespace {

// Turns typed text into a move within the recording, or into the reason why there is none. The
// text is parsed first, which needs no recording; only then is the request resolved against the
// timeline and duration of the recording shown. The returned string is the outcome for the prompt:
// empty means that the move was made. The last accepted request is remembered between calls, so
// that repeating a capture time leads round its places.
QString RefusalText(GoToRefusal refusal, size_t pictures) {
    switch (refusal) {
        case GoToRefusal::kNone:
            break;
        case GoToRefusal::kEmpty:
            return QObject::tr("移動先を入力してください。");
        case GoToRefusal::kUnreadable:
            return QObject::tr("読めない形式です (上の例を参照)。");
        case GoToRefusal::kOutOfRange:
            return QObject::tr("範囲外の値です。");
        case GoToRefusal::kImpossibleDate:
            return QObject::tr("存在しない日付です。");
        case GoToRefusal::kNoPictureZero:
            return QObject::tr("コマ番号は #1 から数えます。");
        case GoToRefusal::kNoSuchPicture:
            return QObject::tr("そのコマはありません (全 %1 コマ)。").arg(pictures);
        case GoToRefusal::kPastTheEnd:
            return QObject::tr("総録画時間を超えています。");
        case GoToRefusal::kNothingCaptured:
            return QObject::tr("その撮影時刻に達するコマはありません。");
        case GoToRefusal::kNoPictures:
            return QObject::tr("コマのある録画が開かれていません。");
    }
    return {};
}

}  // namespace

void MainDialog::GoTo() {
    prompt->AskGoTo([this](const std::string& text) { return TryGoTo(text); });
}

// The verify dialog comes through here too, with text such as "1500ms", and takes no notice of the
// returned string.
std::string MainDialog::TryGoTo(const std::string& text) {
    const GoToParse parse = ParseGoTo(text);
    // A refusal by the parser is told even with no recording open. The count of 0 does no harm, as
    // only the text for kNoSuchPicture shows it.
    if (parse.refusal != GoToRefusal::kNone) {
        return RefusalText(parse.refusal, 0).toStdString();
    }
    if (!player || !EntryLoaded() || !timelineReady) {
        return RefusalText(GoToRefusal::kNoPictures, 0).toStdString();
    }
    GoToTarget target = ResolveGoTo(parse.request, timeline, player->Header().durationMs);
    if (target.refusal != GoToRefusal::kNone) {
        return RefusalText(target.refusal, timeline.Pictures().size()).toStdString();
    }
    // The same capture time asked again goes on to its next place.
    const std::string asked =
        parse.request.kind == GoToRequest::Kind::kCaptureTime ? text : std::string();
    // The places are compared as well as the text: the same words asked of a recording with other
    // places begin at the resolver's own choice.
    if (target.candidates.size() > 1 && asked == lastCaptureGoTo.text &&
        target.candidates == lastCaptureGoTo.candidates) {
        // The remainder wraps round: with 3 places, 0 leads to 1, 1 to 2, and 2 back to 0.
        target = ChooseCandidate(target, timeline,
                                 (lastCaptureGoTo.chosen + 1) % target.candidates.size());
    }
    // Stored for the other kinds too, with an empty text: a recorded time or picture number in
    // between ends the cycle, and the capture time asked next starts afresh.
    lastCaptureGoTo = {asked, target.candidates, target.chosen};
    std::string said;
    switch (parse.request.kind) {
        case GoToRequest::Kind::kRecordedTime:
            said = SeekNotice(target.timeMs);
            break;
        case GoToRequest::Kind::kPictureNumber:
            said = PictureNotice(parse.request.picture);
            break;
        case GoToRequest::Kind::kCaptureTime:
            said = "→ " + CaptureDisplayText(
                              StampOfSeconds(*timeline.Pictures()[target.picture].captureSeconds));
            break;
    }
    if (target.candidates.size() > 1) {
        QStringList places;
        for (size_t i = 0; i < target.candidates.size(); ++i) {
            // afterSetBack is read by the same index as candidates, so both must have one entry
            // per place. Candidates count from 0, picture numbers from 1: candidate 41 is shown as
            // #42.
            places << (target.afterSetBack[i] ? tr("#%1 (時計が戻った後)") : tr("#%1 (戻る前)"))
                          .arg(target.candidates[i] + 1);
        }
        said +=
            "  " +
            tr("この撮影時刻のコマは %1 か所: %2。#%3 を表示 (同じ入力でもう一度移動すると次へ)")
                .arg(target.candidates.size())
                .arg(places.join(QStringLiteral(", ")))
                .arg(target.picture + 1)
                .toStdString();
    } else if (target.clockRunsBackwards && target.candidates.empty()) {
        said += tr("  (撮影時刻が逆行する録画: 最初に達したコマ)").toStdString();
    }
    MoveToTime(target.timeMs, said);
    return {};
}

}  // namespace qv
