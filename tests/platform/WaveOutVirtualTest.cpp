// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaveOutVirtual.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace qv::platform {
namespace {

// A callback counts the WOM_DONE messages of a virtual sound device through the instance pointer
// given to Open. The test opens the device at instant pace, prepares and writes one buffer, and
// polls the atomic counter until the buffer is reported done. Only then is the header unprepared
// and the device closed.
void CountDone(WaveOut&, uint32_t message, void* instance, WaveHeader*) {
    if (message == WOM_DONE) {
        ++*static_cast<std::atomic<int>*>(instance);
    }
}

// Ten seconds of sound: a real-time device needs all of them, an instant one none.
TEST(WaveOutVirtual, AnInstantDeviceIsDoneWithSoundAsSoonAsItIsWritten) {
    VirtualWaveOutSystem system("", VirtualWaveOutSystem::Pace::kInstant);
    WaveFormat format;  // 11,025 Hz, 16 bits
    std::atomic<int> done{0};
    const std::unique_ptr<WaveOut> device = system.Open(0, format, CountDone, &done);
    ASSERT_TRUE(device);
    std::vector<uint8_t> sound(format.avgBytesPerSec * 10);
    WaveHeader header{sound.data(), static_cast<uint32_t>(sound.size())};
    ASSERT_TRUE(device->PrepareHeader(header));
    ASSERT_TRUE(device->Restart());
    ASSERT_TRUE(device->Write(header));
    // Half the length of the sound, so a device playing in real time would miss the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (done == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Exactly one report is expected for the one buffer written.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(device->UnprepareHeader(header));
    EXPECT_TRUE(device->Close());
}

}  // namespace
}  // namespace qv::platform
