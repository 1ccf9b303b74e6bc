// SPDX-License-Identifier: GPL-3.0-or-later
// The still export of a 640 x 480 picture against libjpeg compressing the same pixels.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchRecordings.h"
#include "presentation/FrameRing.h"
#include "presentation/PictureConversion.h"
#include "review/JpegFile.h"
#include "review/Prompt.h"
#include "support/TempDir.h"
#include "ui/evidence/StillExport.h"

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace qv::bench {
namespace {

// Times two ways of writing one synthetic picture as a JPEG file: through StillExport, and through
// plain libjpeg calls. Both start from the same cached planes and write into one shared temporary
// folder. The export is given a ring whose slot 0 holds the planes, while the libjpeg side
// converts them to pixels before its loop, so that conversion is not in its time. The prompt
// handed to the export answers at once, so no dialog can hold up an iteration.
struct SilentPrompt : Prompt {
    Answer ShowMessage(const Message&) override { return Answer::Ok; }
    bool ChooseFile(const OpenFileRequest&, std::string&) override { return false; }
    bool AskStillName(std::string&, bool&) override { return false; }
    bool AskGoTo(const std::function<std::string(const std::string&)>&) override { return false; }
    bool AskBookmarkNote(std::string&) override { return false; }
};

test::TempDir& Folder() {
    static test::TempDir folder;
    return folder;
}

// Built once and kept, so both benchmarks compress identical content and neither pays for
// generating it inside its loop.
const YuvPicture& Picture() {
    static const YuvPicture picture = SyntheticPicture(kWidth, kHeight, 0);
    return picture;
}

void SaveStill(benchmark::State& state) {
    FrameRing ring;
    {
        // The inner block limits the lock to filling the slot; it is released before the export is
        // constructed and run.
        platform::LockGuard guard(ring.ringLock);
        FrameSlot& slot = ring.ringSlots[0];
        const YuvPicture& picture = Picture();
        std::memcpy(slot.y.get(), picture.y.data(), picture.y.size());
        std::memcpy(slot.u.get(), picture.u.data(), picture.u.size());
        std::memcpy(slot.v.get(), picture.v.data(), picture.v.size());
        slot.width = kWidth;
        slot.height = kHeight;
        slot.ySize = static_cast<int32_t>(picture.y.size());
        // Set last, after planes and sizes are in place, to name slot 0 as the one holding the
        // newest picture.
        ring.newestSlot = 0;
    }
    SilentPrompt prompt;
    StillExport still(ring, prompt, Folder().File(""));
    const std::string path = Folder().File("ours.jpg");
    for (auto _ : state) {
        if (still.SaveStill(path) != 1) {
            state.SkipWithError("the still was not written");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SaveStill)->Unit(benchmark::kMillisecond);

// The same red-green-blue pixels straight through libjpeg with the export's settings.
void JpegCompressAlone(benchmark::State& state) {
    const YuvPicture& picture = Picture();
    std::vector<uint8_t> pixels(size_t{kWidth} * kHeight * 3);
    ConvertTopDown(picture.y.data(), picture.u.data(), picture.v.data(), pixels.data(), kWidth,
                   kHeight);
    JpegFile::SwapRedBlue(pixels.data(), kWidth, kHeight);
    const std::string path = Folder().File("libjpeg.jpg");
    for (auto _ : state) {
        // Opening and closing the file stay inside the loop because the export also writes its
        // file in each iteration.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            state.SkipWithError("cannot write the file");
            return;
        }
        jpeg_compress_struct compressor{};
        jpeg_error_mgr errors{};
        compressor.err = jpeg_std_error(&errors);
        jpeg_create_compress(&compressor);
        jpeg_stdio_dest(&compressor, file);
        compressor.image_width = kWidth;
        compressor.image_height = kHeight;
        compressor.input_components = 3;
        compressor.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that is set first. They also install standard
        // quantization tables, so the quality has to follow them or it would be overwritten.
        jpeg_set_defaults(&compressor);
        jpeg_set_quality(&compressor, StillExport::kQuality, TRUE);
        jpeg_start_compress(&compressor, TRUE);
        while (compressor.next_scanline < compressor.image_height) {
            // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the
            // row. At a width of 640 a row takes 1920 bytes, so scanline 2 starts at byte 3840.
            JSAMPROW row = pixels.data() + size_t{compressor.next_scanline} * kWidth * 3;
            jpeg_write_scanlines(&compressor, &row, 1);
        }
        // Finishing flushes libjpeg's buffered output to the stream, so it must come before
        // fclose; libjpeg does not close the file itself.
        jpeg_finish_compress(&compressor);
        jpeg_destroy_compress(&compressor);
        std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(JpegCompressAlone)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::bench

BENCHMARK_MAIN();
