// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "container/RecordingCheck.h"
#include "jobs/RecordingFiles.h"
#include "tools/Command.h"
#include "util/File.h"

namespace qv::tool {

// ReadRecordingHeader; on failure prints the reason and sets exitStatus.
bool OpenRecording(const Command& command, const std::string& path, File& file, MsdHeader& header,
                   int& exitStatus);

// The index mode a freshly created player would use: companions when both can be opened
// and the revision has a companion layout (3 for "1", 5 for "2"), else the scan (1).
int32_t IndexModeFor(const MsdHeader& header, const Companions& companions);
const char* DescribeIndexMode(int32_t indexMode);

// "audio", "video" or "undecided" (neither kind bit).
const char* KindOf(const MsdHeader& header);
// "640x480", or "none" for an invalid code.
std::string ResolutionText(int32_t code);
// e.g. "gsm 22050Hz", "delta8 half-rate 11025Hz".
std::string AudioAttributesText(uint8_t attributes);
// e.g. "difference relative tables=42".
std::string VideoAttributesText(uint8_t attributes);
// "YYYY-MM-DD hh:mm:ss".
std::string CaptureText(const PacketHeader& header);

}  // namespace qv::tool
