// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/RangeTimes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "container/PictureTimeline.h"
#include "tools/Recording.h"
#include "util/File.h"

namespace qv::tool {

namespace {

// Turns the texts of --start and --end into milliseconds in two steps. Take runs while the command
// line is read and keeps for each option either a finished ms or, for a picture number or capture
// time, the request in found. Resolve then runs for a named recording, opening it and building its
// timeline only when such a request is there. Resolve changes no member, so one RangeTimes serves
// many recordings in turn.
bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

const char* RefusalText(GoToRefusal refusal) {
    switch (refusal) {
        case GoToRefusal::kNoPictureZero:
            return "pictures count from #1";
        case GoToRefusal::kNoSuchPicture:
            return "the recording has no picture of that number";
        case GoToRefusal::kNothingCaptured:
            return "no picture was captured at or after that time";
        case GoToRefusal::kNoPictures:
            return "the recording's pictures cannot be listed";
        case GoToRefusal::kImpossibleDate:
            return "that date does not exist";
        case GoToRefusal::kOutOfRange:
            return "minutes and seconds go to 59 and the clock's hours to 23";
        default:
            return "that time is not in the recording";
    }
}

}  // namespace

bool RangeTimes::TakeOne(const Command& command, Arguments& arguments, Time& time,
                         int& exitStatus) {
    // An option that is absent counts as success; given stays false, which later keeps Resolve
    // from touching the caller's value.
    time.given = arguments.TakeOption(time.name, time.text);
    if (!time.given) {
        return true;
    }
    if (AllDigits(time.text)) {
        // strtoull tells an overflow only through errno and does not clear it, so it is zeroed
        // first. 4294967295 is the largest number taken here; 4294967296 goes on to ParseGoTo and
        // is then refused below, since bareFraction holds for plain digits too.
        errno = 0;
        char* stop = nullptr;
        const unsigned long long value = std::strtoull(time.text.c_str(), &stop, 10);
        if (errno == 0 && value <= UINT32_MAX) {
            time.ms = static_cast<uint32_t>(value);
            return true;
        }
    }
    const GoToParse parse = ParseGoTo(time.text);
    // A bare number with a fraction would be seconds in the window and read as milliseconds
    // here by habit: refused rather than guessed.
    const bool bareFraction = time.text.find_first_not_of("0123456789.") == std::string::npos;
    // Digits and dots alone end here whatever ParseGoTo made of them: "12.5", a whole number too
    // large for uint32_t, and an empty text.
    if (parse.refusal == GoToRefusal::kEmpty || parse.refusal == GoToRefusal::kUnreadable ||
        bareFraction) {
        exitStatus = UsageError(command, std::string(time.name) +
                                             " takes a time in milliseconds, H:MM:SS[.mmm], "
                                             "#PICTURE or a capture time with its date or @");
        return false;
    }
    if (parse.refusal != GoToRefusal::kNone) {
        exitStatus = UsageError(
            command, std::string(time.name) + " " + time.text + ": " + RefusalText(parse.refusal));
        return false;
    }
    // A recorded time means the same on every recording, so it is settled now. The other kinds
    // wait in found until Resolve has a timeline.
    if (parse.request.kind == GoToRequest::Kind::kRecordedTime) {
        time.ms = parse.request.timeMs;
    } else {
        time.found = parse.request;
    }
    return true;
}

bool RangeTimes::Take(const Command& command, Arguments& arguments, bool withEnd, int& exitStatus) {
    // The && stops at the first bad option, so one usage error is printed and exitStatus belongs
    // to it. Without withEnd, --end is not taken from the arguments.
    return TakeOne(command, arguments, start, exitStatus) &&
           (!withEnd || TakeOne(command, arguments, end, exitStatus));
}

bool RangeTimes::Resolve(const Command& command, const std::string& recording, uint32_t& startMs,
                         uint32_t& endMs, int& exitStatus) const {
    // An entry whose request is in found is overwritten in the loop. One whose option was not
    // given stays 0 and is not copied out at the end.
    uint32_t times[2] = {start.ms, end.ms};
    if (start.found || end.found) {
        File file;
        MsdHeader header;
        if (!OpenRecording(command, recording, file, header, exitStatus)) {
            return false;
        }
        // Only the header was needed from this handle; the timeline is built from the path.
        file.Close();
        PictureTimeline timeline;
        // A sound recording's packets stand for its pictures.
        timeline.Build(recording, header, header.IsAudio() ? kSectionAudio : kSectionVideo);
        const Time* given[2] = {&start, &end};
        for (int i = 0; i < 2; ++i) {
            if (!given[i]->found) {
                continue;
            }
            const GoToTarget target = ResolveGoTo(*given[i]->found, timeline, UINT32_MAX);
            if (target.refusal != GoToRefusal::kNone) {
                exitStatus = Fail(command, recording + ": " + given[i]->name + " " +
                                               given[i]->text + ": " + RefusalText(target.refusal));
                return false;
            }
            // Several candidates are no error: the picture ResolveGoTo settled on is used and
            // named in the note. picture counts from zero, so index 811 is printed as #812.
            if (target.candidates.size() > 1) {
                std::fprintf(stderr,
                             "msdtool %s: %s: the clock was set back: %zu pictures were captured "
                             "at %s; %s takes #%zu at %u ms\n",
                             command.name, recording.c_str(), target.candidates.size(),
                             given[i]->text.c_str(), given[i]->name, target.picture + 1,
                             target.timeMs);
            }
            times[i] = target.timeMs;
        }
    }
    // Compared only now because a picture number or capture time has no ms before this point.
    // Equal times pass, and with one option alone nothing is compared.
    if (start.given && end.given && times[1] < times[0]) {
        exitStatus = UsageError(command, "--end lies before --start");
        return false;
    }
    if (start.given) {
        startMs = times[0];
    }
    if (end.given) {
        endMs = times[1];
    }
    return true;
}

}  // namespace qv::tool
