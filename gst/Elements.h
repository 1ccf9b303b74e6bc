// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gst/gst.h>

// The plugin's elements and type finder, registered by the plugin's init.
namespace qv::gst {

// The caps of the demuxer's pads: whole packets of a video or a sound recording.
constexpr const char* kVideoPacketCaps = "video/x-msd";
constexpr const char* kAudioPacketCaps = "audio/x-msd";
constexpr const char* kRecordingCaps = "application/x-msd-recording";

bool RegisterTypeFinder(GstPlugin* plugin);
bool RegisterDemuxer(GstPlugin* plugin);
bool RegisterVideoDecoder(GstPlugin* plugin);
bool RegisterAudioDecoder(GstPlugin* plugin);

// The reference timestamp meta's caps: the recorder's capture clock (its date and time as
// written, counted as if it were UTC, in ns since 1970).
GstCaps* CaptureClockCaps();

}  // namespace qv::gst
