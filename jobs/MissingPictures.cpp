// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/MissingPictures.h"

#include "jobs/VerifyReport.h"

namespace qv {
namespace {

// Tallies the pictures a run presented and, by reason, those it could not show, then decides from
// the totals whether the export stands. Counting comes first, since the text and the decision read
// only the totals so far.
constexpr PictureOutcome kReasons[] = {PictureOutcome::kWrongCode, PictureOutcome::kNoTables,
                                       PictureOutcome::kNoReference, PictureOutcome::kDamaged};

// The enum value is the index, so each outcome must stay below 5, the size of byOutcome.
size_t Slot(PictureOutcome outcome) {
    return static_cast<size_t>(outcome);
}

}  // namespace

void MissingPictures::Count(int32_t noPicture, PictureOutcome outcome) {
    ++presented;
    if (noPicture == 0) {
        return;
    }
    ++missing;
    // A picture that was not shown has a reason; one counted as shown was damaged after all.
    ++byOutcome[Slot(outcome == PictureOutcome::kShown ? PictureOutcome::kDamaged : outcome)];
}

std::string MissingPictures::Text() const {
    std::string text =
        std::to_string(missing) + " of " + std::to_string(presented) + " pictures not shown:";
    // Counts of 2 and 1 read "3 of 25 pictures not shown: 2 ..., 1 ...".
    const char* separator = " ";
    for (const PictureOutcome reason : kReasons) {
        if (const uint64_t count = byOutcome[Slot(reason)]; count > 0) {
            text += separator + std::to_string(count) + " " + DescribeOutcome(reason);
            separator = ", ";
        }
    }
    return text;
}

bool AcceptMissing(const MissingPictures& missing, bool allowMissing, JobObserver& observer) {
    if (missing.Missing() == 0) {
        return true;
    }
    if (allowMissing) {
        observer.Say(missing.Text());
        return true;
    }
    // A cancelled run gives the cancellation as its reason instead of the counts, and still fails.
    observer.Say(observer.Cancelled() ? std::string(kCancelledReason)
                                      : missing.Text() + kMissingAdvice);
    return false;
}

}  // namespace qv
