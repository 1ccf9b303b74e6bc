// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/CpuPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "presentation/CpuPathChoice.h"
#include "presentation/PictureConversion.h"

namespace qv {
namespace {

TEST(CpuPath, SettingChoosesGenericOrTheBestTheProcessorRuns) {
    struct Case {
        const char* setting;
        bool hasAvx2;
        CpuPath path;
    };
    const Case cases[] = {
        {nullptr, true, CpuPath::kAvx2},      {nullptr, false, CpuPath::kGeneric},
        {"generic", true, CpuPath::kGeneric}, {"generic", false, CpuPath::kGeneric},
        {"", true, CpuPath::kAvx2},           {"avx2", false, CpuPath::kGeneric},
        {"Generic", true, CpuPath::kAvx2},    {"generic ", true, CpuPath::kAvx2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CpuPathForSetting(c.setting, c.hasAvx2), c.path)
            << (c.setting != nullptr ? c.setting : "(unset)") << " " << c.hasAvx2;
    }
}

// Every test that chooses a path puts the first one back, so this holds in any order.
TEST(CpuPath, StartsOnTheChoiceOfTheEnvironment) {
    EXPECT_EQ(ActiveCpuPath(),
              CpuPathForSetting(std::getenv("QUENVISTA_CPU"), CpuRuns(CpuPath::kAvx2)));
    EXPECT_TRUE(CpuRuns(CpuPath::kGeneric));
}

constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuardValue = 0xA5;

// An output with guard bytes on both sides, so that a kernel writing outside its picture
// shows; inputs are exactly sized vectors, where the address sanitizer catches overreads.
class GuardedOutput {
  public:
    explicit GuardedOutput(size_t size) : bytes(size + 2 * kGuardBytes, kGuardValue) {}

    uint8_t* Picture() { return bytes.data() + kGuardBytes; }
    bool GuardsIntact() const {
        const auto isGuard = [](uint8_t b) { return b == kGuardValue; };
        return std::all_of(bytes.begin(), bytes.begin() + kGuardBytes, isGuard) &&
               std::all_of(bytes.end() - kGuardBytes, bytes.end(), isGuard);
    }
    const std::vector<uint8_t>& Bytes() const { return bytes; }

  private:
    std::vector<uint8_t> bytes;
};

struct Inputs {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> y, u, v, pixels;
};

Inputs NoiseInputs(int32_t width, int32_t height, uint32_t& noise) {
    const auto fill = [&noise](size_t size) {
        std::vector<uint8_t> bytes(size);
        for (uint8_t& byte : bytes) {
            noise = noise * 1103515245u + 12345u;
            byte = static_cast<uint8_t>(noise >> 16);
        }
        return bytes;
    };
    const size_t area = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t chroma = static_cast<size_t>(width / 4) * static_cast<size_t>(height);
    return {width, height, fill(area), fill(chroma), fill(chroma), fill(area * 3)};
}

// Every picture operation on the inputs under one path, in the order of kOperations.
constexpr const char* kOperations[] = {"ConvertTopDown", "ConvertBottomUp", "Widen", "Enlarge"};

std::vector<GuardedOutput> RunOperations(CpuPath path, const Inputs& in) {
    EXPECT_TRUE(SetCpuPath(path));
    const size_t pixelBytes = in.pixels.size();
    std::vector<GuardedOutput> outputs{GuardedOutput(pixelBytes), GuardedOutput(pixelBytes),
                                       GuardedOutput(2 * pixelBytes),
                                       GuardedOutput(4 * pixelBytes)};
    ConvertTopDown(in.y.data(), in.u.data(), in.v.data(), outputs[0].Picture(), in.width,
                   in.height);
    ConvertBottomUp(in.y.data(), in.u.data(), in.v.data(), outputs[1].Picture(), in.width,
                    in.height);
    Widen(in.pixels.data(), outputs[2].Picture(), in.width, in.height);
    std::copy(in.pixels.begin(), in.pixels.end(), outputs[3].Picture());
    EXPECT_TRUE(Enlarge(outputs[3].Picture(), in.width, in.height));
    return outputs;
}

// The offset of the first byte that differs, or -1.
std::ptrdiff_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const auto [at, other] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return at == a.end() && other == b.end() ? -1 : at - a.begin();
}

std::string PathName(CpuPath path) {
    return path == CpuPath::kGeneric ? "generic" : "avx2";
}

// Each vector path against the generic code on the same noise: widths around the 8- and
// 32-pixel blocks and not a multiple of 4, heights from one row; every byte of the
// outputs must agree and nothing may be written outside them.
TEST(CpuPath, EveryVectorPathGivesTheGenericBytesAndStaysInsideItsPicture) {
    const test::CpuPathRestorer restorer;
    const CpuPath vectorPaths[] = {CpuPath::kAvx2};
    bool checked = false;
    std::vector<int32_t> widths;
    for (int32_t w = 1; w <= 72; ++w) {
        widths.push_back(w);
    }
    for (int32_t w : {95, 96, 97, 127, 129, 641, 1023}) {
        widths.push_back(w);
    }
    uint32_t noise = 2024;
    for (const CpuPath path : vectorPaths) {
        if (!CpuRuns(path)) {
            continue;
        }
        checked = true;
        for (const int32_t width : widths) {
            for (const int32_t height : {1, 2, 3, 5}) {
                const Inputs in = NoiseInputs(width, height, noise);
                const std::vector<GuardedOutput> generic = RunOperations(CpuPath::kGeneric, in);
                const std::vector<GuardedOutput> vector = RunOperations(path, in);
                for (size_t op = 0; op < std::size(kOperations); ++op) {
                    const std::string where = std::string(kOperations[op]) + " " + PathName(path) +
                                              " " + std::to_string(width) + "x" +
                                              std::to_string(height);
                    EXPECT_TRUE(generic[op].GuardsIntact()) << where << " (generic)";
                    EXPECT_TRUE(vector[op].GuardsIntact()) << where;
                    EXPECT_EQ(FirstDifference(vector[op].Bytes(), generic[op].Bytes()), -1)
                        << where << ": first differing byte, guard bytes counted";
                }
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
    if (!checked) {
        GTEST_SKIP() << "the processor runs no vector path";
    }
}

}  // namespace
}  // namespace qv
