// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/BlockDifferenceAvx2.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

namespace qv {

// _mm256_sad_epu8 sums 8 absolute differences into each 64-bit lane: lanes 0 and 1 hold
// the first 16-sample block of the 32 bytes, lanes 2 and 3 the second.
__attribute__((target("avx2"))) int32_t BandSumsAvx2(const uint8_t* previous,
                                                     const uint8_t* current, int32_t width,
                                                     int32_t rows, uint32_t* sums) {
    // Only whole groups of 32 samples are loaded, which keeps the reads inside the row. A width of
    // 40 gives one pair, and the last 8 samples are the caller's.
    const int32_t pairs = width / 32;
    for (int32_t pair = 0; pair < pairs; ++pair) {
        __m256i total = _mm256_setzero_si256();
        for (int32_t row = 0; row < rows; ++row) {
            const size_t at = static_cast<size_t>(row) * static_cast<size_t>(width) +
                              static_cast<size_t>(pair) * 32;
            // Unaligned loads, since a row can start at any address.
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(previous + at));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(current + at));
            total = _mm256_add_epi64(total, _mm256_sad_epu8(a, b));
        }
        const __m128i low = _mm256_castsi256_si128(total);
        const __m128i high = _mm256_extracti128_si256(total, 1);
        // The two lanes of each 128-bit half make up one block. With at most 16 rows the sum stays
        // within 65280, so the narrowing loses nothing.
        sums[2 * pair] = static_cast<uint32_t>(_mm_cvtsi128_si64(low) + _mm_extract_epi64(low, 1));
        sums[2 * pair + 1] =
            static_cast<uint32_t>(_mm_cvtsi128_si64(high) + _mm_extract_epi64(high, 1));
    }
    return pairs * 2;
}

}  // namespace qv

#else

namespace qv {

// Reports no blocks done, so the caller sums them all itself and never reads `sums`.
int32_t BandSumsAvx2(const uint8_t*, const uint8_t*, int32_t, int32_t, uint32_t*) {
    return 0;
}

}  // namespace qv

#endif
