// SPDX-License-Identifier: GPL-3.0-or-later
// The GStreamer plugin's packet handling without GStreamer: a fuzzed recording with its
// fuzzed companions (each present or not) opened by the demuxer's runs, every run from a
// fuzzed time (or its key unit) walked to its end, each packet's bytes read as the demuxer
// reads them and decoded as the picture and sound decoders decode them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "FuzzInputs.h"
#include "FuzzSupport.h"
#include "container/Resolution.h"
#include "gst/PacketBytes.h"
#include "gst/RecordingRuns.h"

using namespace qv;
using namespace qv::fuzz;

namespace {

// A run's packets are at most the recording's; a bound keeps large inputs fast.
constexpr int kMostPackets = 400;

void Walk(gst::RecordingRuns& runs, uint32_t ms, bool keyUnit) {
    if (keyUnit) {
        ms = runs.KeyTime(ms);
    }
    if (!runs.Start(ms)) {
        return;
    }
    const MsdHeader& header = runs.Header();
    PictureDecoding decoding;
    std::unique_ptr<uint8_t[]> y, u, v;
    if (!header.IsAudio() && IsValidResolutionCode(header.resolutionCode)) {
        const Resolution full = ResolutionOf(header.resolutionCode);
        const size_t pixels = static_cast<size_t>(full.width) * static_cast<size_t>(full.height);
        y.reset(new uint8_t[pixels]);
        u.reset(new uint8_t[pixels / 2]);
        v.reset(new uint8_t[pixels / 2]);
        if (!decoding.Prepare(header.resolutionCode)) {
            return;
        }
    }
    AudioSectionDecoder sound;
    if (!sound.Prepare(0, 1234)) {
        return;
    }
    std::vector<uint8_t> bytes;
    gst::RunPacket packet;
    for (int i = 0; i < kMostPackets && runs.Next(packet) == gst::RecordingRuns::Step::kPacket;
         ++i) {
        const uint32_t size = gst::PacketBytesOf(runs, packet);
        if (size == 0) {
            return;
        }
        bytes.resize(size);
        if (!gst::ReadPacketBytes(runs, packet, bytes)) {
            return;
        }
        if (header.IsAudio()) {
            DecodedAudioSection section;
            gst::DecodePacketSound(sound, bytes, packet.packetIndex, section);
        } else if (decoding.Prepared()) {
            PictureSize pictureSize;
            bool shown = false;
            gst::DecodePacketPicture(decoding, bytes, {y.get(), u.get(), v.get()}, pictureSize,
                                     SecurityCode{}, shown);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputCursor cursor({data, size});
    const DirectoryInput input = ReadDirectoryInput(cursor);
    const ScratchFolder& scratch = ScratchFolder::Instance();
    const std::string path = scratch.Write("demux.msd", input.msd);
    scratch.Place("demux.hdp", (input.present & DirectoryInput::kHdp) != 0, input.hdp);
    scratch.Place("demux.ktp", (input.present & DirectoryInput::kKtp) != 0, input.ktp);
    gst::RecordingRuns runs;
    std::string reason;
    if (!runs.Open(path, reason)) {
        return 0;
    }
    // Each pair of command bytes is a seek: a time in 16 ms steps, the low bit key unit.
    Walk(runs, 0, false);
    for (size_t i = 0; i + 1 < input.commands.size() && i < 16; i += 2) {
        const uint32_t value =
            static_cast<uint32_t>(input.commands[i]) << 8 | input.commands[i + 1];
        Walk(runs, (value >> 1) * 16, (value & 1) != 0);
    }
    return 0;
}
