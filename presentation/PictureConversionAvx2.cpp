// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/PictureConversionAvx2.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

namespace qv {
namespace {

// Each term p/1000 of the conversion is taken on the magnitude a of its signed operand
// and given the sign back afterwards, which is truncation toward zero. For every
// magnitude the conversion meets (luma up to 239, chroma up to 128), (a * M) >> 16
// equals a * p / 1000 rounded down for these M; the factors above 1 add a or 2a.
constexpr int16_t kLuma164 = 10746;                         // 1.164 = 1 + 0.164
constexpr int16_t kBlue18 = 1175;                           // 2.018 = 2 + 0.018
constexpr int16_t kGreen391 = 25631;                        // 0.391
constexpr int16_t kGreen813 = static_cast<int16_t>(53265);  // 0.813
constexpr int16_t kRed596 = static_cast<int16_t>(39063);    // 1.596 = 1 + 0.596

// Byte masks that gather one channel's bytes of 16 pixels into chunk k (bytes 16k to
// 16k+15) of their 48 interleaved blue-green-red bytes; the same in both lanes.
struct alignas(32) InterleaveMask {
    int8_t bytes[32];
};

constexpr InterleaveMask MaskFor(int chunk, int channel) {
    InterleaveMask mask{};
    for (int j = 0; j < 32; ++j) {
        const int i = 16 * chunk + j % 16;
        mask.bytes[j] = i % 3 == channel ? static_cast<int8_t>(i / 3) : int8_t{-128};
    }
    return mask;
}

constexpr InterleaveMask kInterleave[3][3] = {
    {MaskFor(0, 0), MaskFor(0, 1), MaskFor(0, 2)},
    {MaskFor(1, 0), MaskFor(1, 1), MaskFor(1, 2)},
    {MaskFor(2, 0), MaskFor(2, 1), MaskFor(2, 2)},
};

struct ChromaTerms {
    __m128i blue;
    __m128i green;
    __m128i red;
};

__attribute__((target("avx2"))) __m256i Load(const InterleaveMask& mask) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(mask.bytes));
}

__attribute__((target("avx2"))) __m128i ScaledDown(__m128i magnitude, int16_t factor) {
    return _mm_mulhi_epu16(magnitude, _mm_set1_epi16(factor));
}

// The luma term of 16 samples widened to 16 bits.
__attribute__((target("avx2"))) __m256i LumaTerm(__m256i luma) {
    const __m256i offset = _mm256_sub_epi16(luma, _mm256_set1_epi16(16));
    const __m256i magnitude = _mm256_abs_epi16(offset);
    const __m256i scaled =
        _mm256_add_epi16(magnitude, _mm256_mulhi_epu16(magnitude, _mm256_set1_epi16(kLuma164)));
    return _mm256_sign_epi16(scaled, offset);
}

// The three colour-difference terms of eight chroma samples.
__attribute__((target("avx2"))) ChromaTerms TermsOf(const uint8_t* u, const uint8_t* v) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(128);
    const __m128i cu = _mm_sub_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u)), zero), bias);
    const __m128i cv = _mm_sub_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)), zero), bias);
    const __m128i au = _mm_abs_epi16(cu);
    const __m128i av = _mm_abs_epi16(cv);
    ChromaTerms terms;
    terms.blue = _mm_sign_epi16(_mm_add_epi16(_mm_add_epi16(av, av), ScaledDown(av, kBlue18)), cv);
    const __m128i greenV = _mm_sign_epi16(ScaledDown(av, kGreen391), cv);
    const __m128i greenU = _mm_sign_epi16(ScaledDown(au, kGreen813), cu);
    terms.green = _mm_sub_epi16(_mm_sub_epi16(zero, greenV), greenU);
    terms.red = _mm_sign_epi16(_mm_add_epi16(au, ScaledDown(au, kRed596)), cu);
    return terms;
}

// One channel of 32 pixels as bytes, clamped by the saturating pack. Lane 0 holds pixels
// 0 to 15, lane 1 pixels 16 to 31; within a lane the low words are its first 8 pixels.
// Each chroma term is repeated for its four luma samples.
__attribute__((target("avx2"))) __m256i ChannelOf(__m256i lumaLow, __m256i lumaHigh,
                                                  __m128i terms) {
    const __m256i spreadLow = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 8, 9,
                                               8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
    const __m256i spreadHigh =
        _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7, 12, 13, 12, 13, 12, 13, 12,
                         13, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i both = _mm256_broadcastsi128_si256(terms);
    const __m256i low = _mm256_add_epi16(lumaLow, _mm256_shuffle_epi8(both, spreadLow));
    const __m256i high = _mm256_add_epi16(lumaHigh, _mm256_shuffle_epi8(both, spreadHigh));
    return _mm256_packus_epi16(low, high);
}

__attribute__((target("avx2"))) __m256i InterleavedChunk(__m256i blue, __m256i green, __m256i red,
                                                         int chunk) {
    const __m256i b = _mm256_shuffle_epi8(blue, Load(kInterleave[chunk][0]));
    const __m256i g = _mm256_shuffle_epi8(green, Load(kInterleave[chunk][1]));
    const __m256i r = _mm256_shuffle_epi8(red, Load(kInterleave[chunk][2]));
    return _mm256_or_si256(_mm256_or_si256(b, g), r);
}

// Writes the 96 bytes of 32 pixels: chunks 0 to 2 of lane 0, then of lane 1.
__attribute__((target("avx2"))) void StorePixels(__m256i blue, __m256i green, __m256i red,
                                                 uint8_t* out) {
    const __m256i chunk0 = InterleavedChunk(blue, green, red, 0);
    const __m256i chunk1 = InterleavedChunk(blue, green, red, 1);
    const __m256i chunk2 = InterleavedChunk(blue, green, red, 2);
    auto* to = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(to, _mm256_permute2x128_si256(chunk0, chunk1, 0x20));
    _mm256_storeu_si256(to + 1, _mm256_permute2x128_si256(chunk2, chunk0, 0x30));
    _mm256_storeu_si256(to + 2, _mm256_permute2x128_si256(chunk1, chunk2, 0x31));
}

// The byte masks that lay out output chunk j (bytes 16j to 16j+15) of 8 widened pixels
// from the pixels (fromAverages false) or the averages (true) loaded at byte kWindow[j]:
// output pixel g is input pixel g / 2 when g is even, its average with the next when odd.
constexpr int kWindow[3] = {0, 6, 8};

struct alignas(16) WidenMask {
    int8_t bytes[16];
};

constexpr WidenMask WidenMaskFor(int chunk, bool fromAverages) {
    WidenMask mask{};
    for (int b = 0; b < 16; ++b) {
        const int outputByte = 16 * chunk + b;
        const int group = outputByte / 3;
        const int source = 3 * (group / 2) + outputByte % 3 - kWindow[chunk];
        mask.bytes[b] =
            (group % 2 == 1) == fromAverages ? static_cast<int8_t>(source) : int8_t{-128};
    }
    return mask;
}

constexpr WidenMask kWidenMasks[3][2] = {
    {WidenMaskFor(0, false), WidenMaskFor(0, true)},
    {WidenMaskFor(1, false), WidenMaskFor(1, true)},
    {WidenMaskFor(2, false), WidenMaskFor(2, true)},
};

__attribute__((target("avx2"))) __m128i Load16(const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// (a + b) >> 1 per byte: the rounding-up average less the bit it rounded up.
__attribute__((target("avx2"))) __m128i AverageDown(__m128i a, __m128i b) {
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

__attribute__((target("avx2"))) __m128i WidenedChunk(const uint8_t* pixels, int chunk) {
    const uint8_t* window = pixels + kWindow[chunk];
    const __m128i here = Load16(window);
    const __m128i averages = AverageDown(here, Load16(window + 3));
    const __m128i* masks = reinterpret_cast<const __m128i*>(kWidenMasks[chunk]);
    return _mm_or_si128(_mm_shuffle_epi8(here, _mm_load_si128(masks)),
                        _mm_shuffle_epi8(averages, _mm_load_si128(masks + 1)));
}

}  // namespace

bool CpuHasAvx2() {
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return hasAvx2;
}

__attribute__((target("avx2"))) int32_t ConvertRowAvx2(const uint8_t* y, const uint8_t* u,
                                                       const uint8_t* v, uint8_t* out,
                                                       int32_t width) {
    const int32_t blocks = width / 32;
    const __m256i zero = _mm256_setzero_si256();
    for (int32_t block = 0; block < blocks; ++block) {
        const __m256i luma = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + 32 * block));
        const __m256i lumaLow = LumaTerm(_mm256_unpacklo_epi8(luma, zero));
        const __m256i lumaHigh = LumaTerm(_mm256_unpackhi_epi8(luma, zero));
        const ChromaTerms terms = TermsOf(u + 8 * block, v + 8 * block);
        StorePixels(ChannelOf(lumaLow, lumaHigh, terms.blue),
                    ChannelOf(lumaLow, lumaHigh, terms.green),
                    ChannelOf(lumaLow, lumaHigh, terms.red), out + 96 * block);
    }
    return blocks * 32;
}

// A block of 8 pixels reads 16 bytes from byte 11 of the block, so up to a byte of pixel 8:
// blocks run while a ninth pixel follows them.
__attribute__((target("avx2"))) int32_t WidenRowAvx2(const uint8_t* in, uint8_t* out,
                                                     int32_t width) {
    int32_t done = 0;
    for (; done + 9 <= width; done += 8) {
        const uint8_t* pixels = in + 3 * done;
        auto* to = reinterpret_cast<__m128i*>(out + 6 * done);
        _mm_storeu_si128(to, WidenedChunk(pixels, 0));
        _mm_storeu_si128(to + 1, WidenedChunk(pixels, 1));
        _mm_storeu_si128(to + 2, WidenedChunk(pixels, 2));
    }
    return done;
}

}  // namespace qv

#else

namespace qv {

bool CpuHasAvx2() {
    return false;
}

int32_t ConvertRowAvx2(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, int32_t) {
    return 0;
}

int32_t WidenRowAvx2(const uint8_t*, uint8_t*, int32_t) {
    return 0;
}

}  // namespace qv

#endif
