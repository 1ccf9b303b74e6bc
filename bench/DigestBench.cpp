// SPDX-License-Identifier: GPL-3.0-or-later
// The digests of msdtool's digest lines (one libcrypto call per plane) against libcrypto
// driven as `openssl speed -evp` drives it: one context set up once, fed 16 KiB blocks.
// Over a 640 x 480 luma plane of the synthetic scene (307,200 bytes).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <span>
#include <string>

#include "util/Digest.h"
#include "writer/SyntheticSource.h"

namespace qv::bench {
namespace {

constexpr size_t kSpeedBlock = 16384;

std::span<const uint8_t> Plane() {
    static const YuvPicture picture = SyntheticPicture(640, 480, 0);
    return picture.y;
}

void DigestOurs(benchmark::State& state, std::string (*hex)(std::span<const uint8_t>)) {
    const std::span<const uint8_t> plane = Plane();
    for (auto _ : state) {
        benchmark::DoNotOptimize(hex(plane));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plane.size()));
}
BENCHMARK_CAPTURE(DigestOurs, md5, &Md5Hex);
BENCHMARK_CAPTURE(DigestOurs, sha256, &Sha256Hex);

void DigestSpeedStyle(benchmark::State& state, const char* name) {
    const std::span<const uint8_t> plane = Plane();
    EVP_MD* kind = EVP_MD_fetch(nullptr, name, nullptr);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    for (auto _ : state) {
        EVP_DigestInit_ex(context, kind, nullptr);
        for (size_t at = 0; at < plane.size(); at += kSpeedBlock) {
            EVP_DigestUpdate(context, plane.data() + at, std::min(kSpeedBlock, plane.size() - at));
        }
        EVP_DigestFinal_ex(context, digest, &size);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(context);
    EVP_MD_free(kind);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plane.size()));
}
BENCHMARK_CAPTURE(DigestSpeedStyle, md5, "MD5");
BENCHMARK_CAPTURE(DigestSpeedStyle, sha256, "SHA256");

}  // namespace
}  // namespace qv::bench

BENCHMARK_MAIN();
