// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioTestSupport.h"

#include <cstring>
#include <thread>

#include "audio/RecordingAudioDecoder.h"
#include "container/MsdHeader.h"
#include "container/PacketHeader.h"
#include "platform/EngineEvents.h"
#include "util/ByteOrder.h"
#include "util/File.h"

namespace qv::testing {

// Feeds an AudioPlayer by hand and supplies the references its output is checked against.
// FeedRecording and FeedPayload fill the slots on the test's thread and signal `ready`; the audio
// thread takes them and reports back through NotifyHost, which stores frame times under `mutex`
// and wakes WaitForFrameTimes. The Wait functions keep the two threads in step, so that a slot is
// not refilled too early. ExpectedSegments and ReadWav need no player: one decodes a recording
// offline, the other loads what a device wrote.
void TestAudioOwner::NotifyHost(EngineEvent event, uint32_t timeMs) {
    std::lock_guard guard(mutex);
    if (event == EngineEvent::kFrameTime) {
        frameTimes.push_back(timeMs);
    }
    posted.notify_all();
}

// Returns a copy made under the lock, because the audio thread may append at any moment.
std::vector<int64_t> TestAudioOwner::FrameTimes() {
    std::lock_guard guard(mutex);
    return frameTimes;
}

bool TestAudioOwner::WaitForFrameTimes(size_t count) {
    std::unique_lock guard(mutex);
    // The predicate is tested before sleeping, so messages that came earlier count too. After 30
    // seconds the result is false and the test fails instead of hanging.
    return posted.wait_for(guard, std::chrono::seconds(30),
                           [&] { return frameTimes.size() >= count; });
}

void TestAudioOwner::WaitUntilTaken() {
    // The event stays set from the filling of a slot until the audio thread takes it. If that
    // thread does not run, this loop does not end.
    while (ready.IsSet()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TestAudioOwner::WaitUntilHandled() {
    WaitUntilTaken();
    // The audio thread holds a slot's lock while it works on it, so getting each lock once, and
    // releasing it at once, shows that the work is done.
    for (AudioSlot& slot : slots->slots) {
        platform::LockGuard guard(slot.lock);
    }
}

bool TestAudioOwner::FeedRecording(const std::string& path, bool paced,
                                   const std::function<void(uint8_t)>& beforeFill) {
    File file;
    MsdHeader header;
    if (!file.Open(path) || !ReadMsdHeader(file.Get(), header)) {
        return false;
    }
    uint64_t offset = MsdHeader::kSize + header.setupBytes;
    uint32_t timeMs = 0;
    for (uint32_t i = 0; i < header.packetCount; ++i) {
        PacketHeader packet;
        if (!ReadPacketHeader(file.Get(), offset, packet)) {
            return false;
        }
        // The first packet plays at time 0 and its delay is ignored. Later delays add up even for
        // packets without sound, so times stay right across gaps.
        if (i > 0) {
            timeMs += packet.deltaMs;
            if (paced) {
                std::this_thread::sleep_for(std::chrono::milliseconds(packet.deltaMs));
            }
        }
        // The audio section follows the packet header and, if present, the auxiliary section,
        // whose length counts only when its flag is set.
        const uint64_t audioAt =
            offset + PacketHeader::kSize + (packet.HasSection(kSectionAux) ? packet.auxLength : 0);
        if (packet.HasSection(kSectionAudio)) {
            // Comes before the callback, which may then rely on every earlier section having been
            // queued or dropped.
            WaitUntilHandled();
            if (beforeFill) {
                beforeFill(packet.audioAttributes);
            }
            if (std::fseek(file.Get(), static_cast<long>(audioAt), SEEK_SET) != 0 ||
                FillAudioSlot(*slots, file.Get(), packet.audioLength, packet.audioAttributes,
                              timeMs, ready) == 0) {
                return false;
            }
        }
        // The packet size includes the header, so this leads from one header to the next.
        offset += packet.packetSize;
    }
    WaitUntilHandled();
    return true;
}

void TestAudioOwner::FeedPayload(const std::vector<uint8_t>& payload, uint8_t audioAttributes,
                                 int32_t timeMs) {
    WaitUntilTaken();
    std::FILE* file = std::tmpfile();
    // FillAudioSlot expects four bytes ahead of the sound and a length that includes them: a
    // payload of 1000 bytes is passed as 1004.
    const uint8_t prefix[4] = {};
    std::fwrite(prefix, 1, 4, file);
    std::fwrite(payload.data(), 1, payload.size(), file);
    std::rewind(file);
    FillAudioSlot(*slots, file, static_cast<uint32_t>(payload.size() + 4), audioAttributes,
                  static_cast<uint32_t>(timeMs), ready);
    std::fclose(file);
}

std::vector<ExpectedSegment> ExpectedSegments(const std::string& path, int32_t codeValue) {
    std::vector<ExpectedSegment> segments;
    const bool decoded =
        DecodeRecordingAudio(path, codeValue, [&](const DecodedAudioSection& section) {
            // Sections without sound add neither bytes nor a time, and they do not split a
            // segment.
            if (section.pcm.empty()) {
                return;
            }
            // Sections at 11,025 Hz in 8, 8 and 16 bits give two segments, the first with two
            // times. A format that returns later starts a new segment, as the device is reopened
            // for it.
            if (segments.empty() || segments.back().rate != section.sampleRate ||
                segments.back().bits != section.bitsPerSample) {
                segments.push_back({section.sampleRate, section.bitsPerSample, {}, {}});
            }
            segments.back().pcm.insert(segments.back().pcm.end(), section.pcm.begin(),
                                       section.pcm.end());
            segments.back().times.push_back(section.timeMs);
        });
    // A decode that fails partway gives an empty list, not the segments gathered so far.
    return decoded ? segments : std::vector<ExpectedSegment>{};
}

bool ReadWav(const std::string& path, WavContent& content) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    uint8_t header[44];
    bool ok = std::fread(header, 1, 44, file) == 44 && std::memcmp(header, "RIFF", 4) == 0 &&
              std::memcmp(header + 8, "WAVEfmt ", 8) == 0 &&
              std::memcmp(header + 36, "data", 4) == 0;
    if (ok) {
        content.format.formatTag = LoadU16(header + 20);
        content.format.channels = LoadU16(header + 22);
        content.format.samplesPerSec = LoadU32(header + 24);
        content.format.avgBytesPerSec = LoadU32(header + 28);
        content.format.blockAlign = LoadU16(header + 32);
        content.format.bitsPerSample = LoadU16(header + 34);
        content.data.resize(LoadU32(header + 40));
        // The RIFF size must be the data size plus the 36 header bytes after it: 1000 bytes of
        // sound need 1036 there and a file of 1044. The final read must hit the end, so extra
        // bytes count as malformed.
        ok = LoadU32(header + 4) == 36 + content.data.size() &&
             std::fread(content.data.data(), 1, content.data.size(), file) == content.data.size() &&
             std::fgetc(file) == EOF;
    }
    std::fclose(file);
    return ok;
}

}  // namespace qv::testing
