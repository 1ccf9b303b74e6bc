// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/HeadlessHost.h"
#include "platform/NewestRequestThread.h"
#include "presentation/DrawnPicture.h"
#include "presentation/PictureFacts.h"
#include "video/SecurityCode.h"

namespace qv {

class Player;

// A small picture of one moment of a recording, as a seek to that time shows it.
struct PreviewPicture {
    // The request it answers, and the time asked for.
    uint64_t serial = 0;
    uint32_t askedMs = 0;
    // False when the seek shows no picture there (none at that time, not decoded, or the
    // recording cannot be opened); the pixels are then empty.
    bool shown = false;
    // Top-down blue-green-red pixels, at most kPreviewWidth wide, the shape it is drawn in.
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    // The picture's recorded time, number and capture time (facts.needsCode: it is
    // protected and the code given does not open it).
    int32_t timeMs = 0;
    PictureFacts facts;
};

inline constexpr int32_t kPreviewWidth = 160;

// A second Player of the recording on a background-priority thread of its own, for
// pictures of moments the window is not showing: it never touches the window's Player,
// host or renderer. Each request is carried out as a seek (its reference chain prepared);
// a request not yet taken is replaced by the next one. Qt-free; the public calls come from
// one thread.
class PreviewDecoder {
  public:
    // Requests asked for, carried out, and replaced before they were taken.
    struct Counts {
        uint64_t asked = 0;
        uint64_t carried = 0;
        uint64_t replaced = 0;
    };

    // ready(serial) runs on the decoder's thread when the picture of that request can be
    // taken.
    explicit PreviewDecoder(std::function<void(uint64_t serial)> ready);
    ~PreviewDecoder();
    PreviewDecoder(const PreviewDecoder&) = delete;
    PreviewDecoder& operator=(const PreviewDecoder&) = delete;

    // Opens the recording with that code before the next picture (an empty path closes);
    // a picture asked for before is dropped.
    void Open(const std::string& path, const SecurityCode& code);
    // A picture of the moment at timeMs; returns the request's serial.
    uint64_t Ask(uint32_t timeMs);
    // The newest picture ready, if it answers `serial` or a later request.
    bool Take(uint64_t serial, PreviewPicture& picture);
    bool Idle() const { return thread.Idle(); }
    Counts Taken() const;

  private:
    struct Request {
        bool reopen = false;
        std::string path;
        SecurityCode code;
        bool picture = false;
        uint32_t timeMs = 0;
        uint64_t serial = 0;
    };
    // A host that keeps nothing of the Player's messages: nobody reads them.
    // A host that keeps nothing of the Player's messages (nobody reads them) and has no
    // sound device.
    struct QuietHost : HeadlessHost {
        QuietHost();
        void Notify(EngineEvent, uint32_t) override {}
    };
    void Carry(const Request& request);
    void Reopen(const Request& request);
    void Draw(const FrameSlot& slot);

    const std::function<void(uint64_t)> ready;

    // Decoder thread only.
    QuietHost host;
    std::unique_ptr<Player> player;
    bool usable = false;
    bool opened = false;
    DrawnPicture drawn;
    PreviewPicture making;

    mutable std::mutex resultLock;  // guards made, counts and nextSerial
    PreviewPicture made;
    Counts counts;
    uint64_t nextSerial = 1;

    // Declared last: stopped first, before anything Carry uses goes away.
    platform::NewestRequestThread<Request> thread;
};

}  // namespace qv
