// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/Recording.h"

#include <cstdio>

#include "container/Resolution.h"

namespace qv::tool {

// Opens recordings for the commands and words their header fields for printing. OpenRecording
// reports the reason a header could not be read and sets exitStatus on failure alone, so a caller
// can return that status as it is. The other functions work from their arguments and keep no
// state.
bool OpenRecording(const Command& command, const std::string& path, File& file, MsdHeader& header,
                   int& exitStatus) {
    std::string reason;
    if (!ReadRecordingHeader(path, file, header, reason)) {
        exitStatus = Fail(command, reason);
        return false;
    }
    return true;
}

int32_t IndexModeFor(const MsdHeader& header, const Companions& companions) {
    // One companion alone counts as none. The revision is compared as a character, '1' and not 1,
    // and any revision but these two falls through to the scan.
    if (companions.hdp && companions.ktp) {
        if (header.revision == '1') {
            return 3;
        }
        if (header.revision == '2') {
            return 5;
        }
    }
    return 1;
}

const char* DescribeIndexMode(int32_t indexMode) {
    switch (indexMode) {
        case 1:
            return "scan";
        case 3:
            return "companion files, revision 1";
        case 5:
            return "companion files, revision 2";
    }
    return "none";
}

const char* KindOf(const MsdHeader& header) {
    // Audio is asked first, so it would win if both tests held.
    return header.IsAudio() ? "audio" : header.IsVideo() ? "video" : "undecided";
}

std::string ResolutionText(int32_t code) {
    if (!IsValidResolutionCode(code)) {
        return "none";
    }
    const Resolution resolution = ResolutionOf(code);
    return std::to_string(resolution.width) + "x" + std::to_string(resolution.height);
}

std::string AudioAttributesText(uint8_t attributes) {
    std::string text;
    // The gsm bit hides the delta and double-rate bits, which are not printed beside it; the
    // sample rate is added in either case.
    if ((attributes & kAudioGsm) != 0) {
        text = "gsm";
    } else {
        text = (attributes & kAudioDelta) != 0 ? "delta8" : "plain8";
        if ((attributes & kAudioDoubleRate) != 0) {
            text += " half-rate";
        }
    }
    text += (attributes & kAudioRate22050) != 0 ? " 22050Hz" : " 11025Hz";
    return text;
}

std::string VideoAttributesText(uint8_t attributes) {
    std::string text = (attributes & kVideoInter) != 0 ? "difference" : "key";
    text += (attributes & kVideoRelative) != 0 ? " relative" : " independent";
    return text + " tables=" + std::to_string(TableModeOf(attributes));
}

std::string CaptureText(const PacketHeader& header) {
    // The usual text takes 19 characters and a NUL. The fields are printed as stored, with no
    // check that the date exists, and snprintf cuts off whatever would not fit.
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", header.captureYear,
                  header.captureMonth, header.captureDay, header.captureHour, header.captureMinute,
                  header.captureSecond);
    return text;
}

}  // namespace qv::tool
