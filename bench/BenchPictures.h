#pragma once

// Deterministic Y/U/V pictures for the benchmarks (4:1:1: U and V are W/4 x H).

#include <cstdint>
#include <vector>

namespace qv::bench {

struct Planes {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> y;
    std::vector<uint8_t> u;
    std::vector<uint8_t> v;
};

// A small fixed-seed generator, so every run measures the same bytes.
class NoiseSource {
  public:
    explicit NoiseSource(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    uint8_t NextByte() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<uint8_t>(state >> 11);
    }

  private:
    uint32_t state;
};

inline Planes EmptyPlanes(int32_t width, int32_t height) {
    Planes planes;
    planes.width = width;
    planes.height = height;
    const size_t luma = static_cast<size_t>(width) * static_cast<size_t>(height);
    planes.y.assign(luma, 0);
    planes.u.assign(luma / 4, 128);
    planes.v.assign(luma / 4, 128);
    return planes;
}

// Camera-like content: smooth gradients with a few flat shapes whose position follows
// `frame`, so consecutive frames differ in places only, plus faint sensor noise.
inline Planes SyntheticPicture(int32_t width, int32_t height, int32_t frame = 0) {
    Planes planes = EmptyPlanes(width, height);
    NoiseSource noise(static_cast<uint32_t>(frame) + 7u);
    const int32_t boxX = (frame * 8) % width;
    const int32_t boxY = height / 4;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t x = 0; x < width; ++x) {
            int32_t value = 40 + (x * 160) / width + (row * 40) / height;
            const bool inBox =
                x >= boxX && x < boxX + width / 5 && row >= boxY && row < boxY + height / 3;
            if (inBox) {
                value = 220;
            }
            if ((noise.NextByte() & 0x0F) == 0) {
                value += (noise.NextByte() & 3) - 1;
            }
            planes.y[static_cast<size_t>(row) * width + x] = static_cast<uint8_t>(value);
        }
        for (int32_t c = 0; c < width / 4; ++c) {
            const size_t at = static_cast<size_t>(row) * (width / 4) + c;
            planes.u[at] = static_cast<uint8_t>(110 + (c * 40) / (width / 4));
            planes.v[at] = static_cast<uint8_t>(150 - (row * 40) / height);
        }
    }
    return planes;
}

// Every sample independent: the worst case for run-length coding.
inline Planes NoisePicture(int32_t width, int32_t height, uint32_t seed = 1) {
    Planes planes = EmptyPlanes(width, height);
    NoiseSource noise(seed);
    for (uint8_t& sample : planes.y) {
        sample = noise.NextByte();
    }
    for (uint8_t& sample : planes.u) {
        sample = noise.NextByte();
    }
    for (uint8_t& sample : planes.v) {
        sample = noise.NextByte();
    }
    return planes;
}

}  // namespace qv::bench
