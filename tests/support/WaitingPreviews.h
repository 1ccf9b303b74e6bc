// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "engine/PreviewDecoder.h"

namespace qv::test {

// A preview decoder whose ready calls wake whoever waits for a picture.
struct WaitingPreviews {
    std::mutex mutex;  // guards readySerial
    std::condition_variable readyChanged;
    uint64_t readySerial = 0;
    PreviewDecoder decoder{[this](uint64_t serial) {
        {
            std::lock_guard guard(mutex);
            readySerial = serial;
        }
        readyChanged.notify_all();
    }};

    // The picture of the request `serial` once it is ready; nullopt when it is not ready
    // within the limit, a guard against a hang rather than a measure.
    std::optional<PreviewPicture> Wait(uint64_t serial,
                                       std::chrono::seconds limit = std::chrono::seconds(60)) {
        std::unique_lock lock(mutex);
        if (!readyChanged.wait_for(lock, limit, [&] { return readySerial >= serial; })) {
            return std::nullopt;
        }
        lock.unlock();
        PreviewPicture picture;
        if (!decoder.Take(serial, picture) || picture.serial != serial) {
            return std::nullopt;
        }
        return picture;
    }
    std::optional<PreviewPicture> At(uint32_t ms) { return Wait(decoder.Ask(ms)); }
};

}  // namespace qv::test
