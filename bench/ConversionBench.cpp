// SPDX-License-Identifier: GPL-3.0-or-later
// Picture conversion against its peer (libswscale) and its limit (memcpy of the output).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "presentation/PictureConversion.h"
#include "writer/SyntheticSource.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace qv::bench {
namespace {

// Times the conversion of one synthetic 640 x 480 picture to BGR, and the widening and enlarging
// of converted pixels. ConvertOurs and ConvertSwscale read the same planes from Picture, so their
// rates can be compared directly, and CopyBytes gives the memory speed to hold them against. Input
// is prepared and buffers are allocated before the timed loops. One item is one picture, or one
// copy in CopyBytes, so items per second reads as pictures per second.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr size_t kBgrBytes = static_cast<size_t>(kWidth) * kHeight * 3;

const YuvPicture& Picture() {
    // Built once and shared, so repeated runs of a benchmark do not synthesize it again.
    static const YuvPicture picture = SyntheticPicture(kWidth, kHeight, 0);
    return picture;
}

using ConvertFunction = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, int32_t,
                                 int32_t);

void ConvertOurs(benchmark::State& state, ConvertFunction convert) {
    const YuvPicture& in = Picture();
    std::vector<uint8_t> out(kBgrBytes);
    for (auto _ : state) {
        convert(in.y.data(), in.u.data(), in.v.data(), out.data(), kWidth, kHeight);
        // Together with ClobberMemory this makes the compiler treat the output as read, so the
        // stores cannot be dropped.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(ConvertOurs, top_down, &ConvertTopDown);
BENCHMARK_CAPTURE(ConvertOurs, bottom_up, &ConvertBottomUp);

// libswscale's yuv411p to bgr24 on the same planes, one thread, flags as given.
void ConvertSwscale(benchmark::State& state, int flags) {
    const YuvPicture& in = Picture();
    std::vector<uint8_t> out(kBgrBytes);
    SwsContext* context = sws_alloc_context();
    // The options have to be set between sws_alloc_context and sws_init_context, which builds the
    // scaler from them.
    av_opt_set_int(context, "srcw", kWidth, 0);
    av_opt_set_int(context, "srch", kHeight, 0);
    av_opt_set_int(context, "src_format", AV_PIX_FMT_YUV411P, 0);
    av_opt_set_int(context, "dstw", kWidth, 0);
    av_opt_set_int(context, "dsth", kHeight, 0);
    av_opt_set_int(context, "dst_format", AV_PIX_FMT_BGR24, 0);
    av_opt_set_int(context, "sws_flags", flags, 0);
    av_opt_set_int(context, "threads", 1, 0);
    if (sws_init_context(context, nullptr, nullptr) < 0) {
        sws_freeContext(context);
        state.SkipWithError("sws_init_context failed");
        return;
    }
    // libswscale's U plane is the blue difference, which is our V; its V is our U.
    const uint8_t* const source[3] = {in.y.data(), in.v.data(), in.u.data()};
    // In 4:1:1 a chroma row has a quarter of the luma samples, 160 bytes for 640, while the number
    // of rows stays the same.
    const int sourceStrides[3] = {kWidth, kWidth / 4, kWidth / 4};
    uint8_t* const destination[1] = {out.data()};
    const int destinationStrides[1] = {kWidth * 3};
    // Like with like: the peer's picture must be ours, up to rounding.
    std::vector<uint8_t> ours(kBgrBytes);
    // ConvertTopDown is the one to compare with: the positive destination stride makes libswscale
    // write the top row first as well. Both conversions here run before the timed loop.
    ConvertTopDown(in.y.data(), in.u.data(), in.v.data(), ours.data(), kWidth, kHeight);
    sws_scale(context, source, sourceStrides, 0, kHeight, destination, destinationStrides);
    uint64_t difference = 0;
    for (size_t i = 0; i < kBgrBytes; ++i) {
        difference += static_cast<uint64_t>(std::abs(int{ours[i]} - int{out[i]}));
    }
    // An average over all 921,600 output bytes. Rounding that puts every byte off by one gives 1.0
    // and passes; the limit of 4 is reached at a summed difference of 3,686,400, and only a larger
    // sum stops the benchmark.
    const double meanDifference = static_cast<double>(difference) / kBgrBytes;
    state.counters["mean_difference"] = meanDifference;
    if (meanDifference > 4) {
        // The context is a raw libswscale object, so each way out of this function has to free it.
        sws_freeContext(context);
        state.SkipWithError("libswscale's picture is not ours: planes handed over wrongly?");
        return;
    }
    for (auto _ : state) {
        sws_scale(context, source, sourceStrides, 0, kHeight, destination, destinationStrides);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    sws_freeContext(context);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(ConvertSwscale, fast_bilinear, SWS_FAST_BILINEAR);
BENCHMARK_CAPTURE(ConvertSwscale, point, SWS_POINT);

// The bandwidth limit of a picture-sized write: copying `bytes` once.
void CopyBytes(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0));
    // Both vectors are filled on construction, so their pages have been touched before timing
    // starts.
    std::vector<uint8_t> from(bytes, 1);
    std::vector<uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
// 921,600 bytes match one BGR picture, the output of the conversions; 1,843,200 match the output
// buffer of WidenOurs.
BENCHMARK(CopyBytes)->Arg(kBgrBytes)->Arg(2 * kBgrBytes);

std::vector<uint8_t> ConvertedPixels(int32_t width, int32_t height) {
    const YuvPicture planes = SyntheticPicture(width, height, 0);
    // Three bytes per pixel without row padding: 320 x 240 gives 230,400 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    ConvertTopDown(planes.y.data(), planes.u.data(), planes.v.data(), pixels.data(), width, height);
    return pixels;
}

void WidenOurs(benchmark::State& state) {
    const std::vector<uint8_t> in = ConvertedPixels(kWidth, kHeight);
    // Room for twice the input's bytes, so the larger CopyBytes run is the one to compare with.
    std::vector<uint8_t> out(2 * kBgrBytes);
    for (auto _ : state) {
        Widen(in.data(), out.data(), kWidth, kHeight);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(WidenOurs);

// Enlarges a 320 x 240 picture to 640 x 480. It works in place and its cost does not
// depend on the pixel values, so each pass simply enlarges what the buffer holds.
void EnlargeOurs(benchmark::State& state) {
    const std::vector<uint8_t> in = ConvertedPixels(kWidth / 2, kHeight / 2);
    // The buffer has the size of the enlarged picture, four times the input, because Enlarge
    // writes its result over its source. The 230,400 input bytes fill the first quarter.
    std::vector<uint8_t> buffer(kBgrBytes);
    std::memcpy(buffer.data(), in.data(), in.size());
    for (auto _ : state) {
        // The dimensions passed are those of the small picture on every pass, so the work stays
        // the same and never grows past the buffer.
        if (!Enlarge(buffer.data(), kWidth / 2, kHeight / 2)) {
            state.SkipWithError("Enlarge failed");
            return;
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EnlargeOurs);

}  // namespace
}  // namespace qv::bench

BENCHMARK_MAIN();
