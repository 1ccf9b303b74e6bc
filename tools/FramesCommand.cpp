#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/FrameDigest.h"
#include "engine/HeadlessHost.h"
#include "engine/Messages.h"
#include "engine/Player.h"
#include "presentation/PictureConversion.h"
#include "tools/Command.h"
#include "tools/Recording.h"
#include "video/SecurityCode.h"

namespace qv::tool {
namespace {

constexpr uint32_t kProgressIntervalMs = 250;
// The largest picture as drawn before stretching: 640 x 480 widened, then enlarged.
constexpr size_t kLargestDrawnBytes = 2 * 640 * 2 * 480 * 3;
constexpr size_t kLargestPictureBytes = 640 * 480 * 3;

bool ParseMs(const std::string& text, uint32_t& ms) {
    if (text.empty() || text[0] < '0' || text[0] > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value > UINT32_MAX) {
        return false;
    }
    ms = static_cast<uint32_t>(value);
    return true;
}

bool IsCode(const std::string& code) {
    if (code.size() > kSecurityCodeDigits) {
        return false;
    }
    for (const char c : code) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Pictures as the window draws them before stretching: converted top-down, widened when
// not 4:3, enlarged when coded at half size; written as binary PPM files.
class ImageWriter {
  public:
    explicit ImageWriter(std::string folder)
        : folder(std::move(folder)), converted(kLargestPictureBytes), drawn(kLargestDrawnBytes) {}

    bool Write(uint32_t packetIndex, const FrameSlot& slot) {
        int32_t w = slot.width;
        int32_t h = slot.height;
        ConvertTopDown(slot.y.get(), slot.u.get(), slot.v.get(), converted.data(), w, h);
        if (3 * w != 4 * h) {
            Widen(converted.data(), drawn.data(), w, h);
            w *= 2;
        } else {
            std::memcpy(drawn.data(), converted.data(), static_cast<size_t>(w) * h * 3);
        }
        if (slot.halfSize) {
            if (!Enlarge(drawn.data(), w, h)) {
                return false;
            }
            w *= 2;
            h *= 2;
        }
        char name[48];
        std::snprintf(name, sizeof name, "%06u_%010d.ppm", packetIndex, slot.timeMs);
        const std::string path = (std::filesystem::path(folder) / name).string();
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"),
                                                            std::fclose);
        if (!out) {
            return false;
        }
        std::fprintf(out.get(), "P6\n%d %d\n255\n", w, h);
        std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* bgr = drawn.data() + static_cast<size_t>(y) * row.size();
            for (size_t x = 0; x < row.size(); x += 3) {
                row[x] = bgr[x + 2];
                row[x + 1] = bgr[x + 1];
                row[x + 2] = bgr[x];
            }
            if (std::fwrite(row.data(), 1, row.size(), out.get()) != row.size()) {
                return false;
            }
        }
        return true;
    }

  private:
    std::string folder;
    std::vector<uint8_t> converted;
    std::vector<uint8_t> drawn;
};

int RunFrames(const Command& command, Arguments& arguments) {
    std::string code;
    std::string startText;
    std::string imagesFolder;
    const bool digest = arguments.TakeFlag("--digest");
    const bool haveCode = arguments.TakeOption("--code", code);
    const bool haveStart = arguments.TakeOption("--start", startText);
    const bool images = arguments.TakeOption("--images", imagesFolder);
    std::vector<std::string> operands;
    int status = kExitOk;
    if (!TakeOperandsOrFail(command, arguments, 1, operands, status)) {
        return status;
    }
    if (digest == images) {
        return UsageError(command, "give exactly one of --digest and --images DIR");
    }
    if (haveCode && !IsCode(code)) {
        return UsageError(command, "--code takes up to 8 digits");
    }
    uint32_t startMs = 0;
    if (haveStart && !ParseMs(startText, startMs)) {
        return UsageError(command, "--start takes a time in milliseconds");
    }
    const std::string& path = operands[0];
    std::error_code error;
    if (images && !std::filesystem::is_directory(imagesFolder, error)) {
        return Fail(command, imagesFolder + ": not a folder");
    }

    {
        // An audio recording is refused before a Player would open the sound device.
        File file;
        MsdHeader header;
        if (!OpenRecording(command, path, file, header, status)) {
            return status;
        }
        if (header.IsAudio()) {
            return Fail(command, path + ": not a video recording");
        }
    }

    HeadlessHost host;
    const SecurityCode values = DeriveCodeValues(code);
    host.SetCodeValues(values.codeValue, values.codeKeyY, values.codeKeyU, values.codeKeyV);
    Player player(&host);
    if (!player.Init() || !player.Open(path)) {
        return Fail(command, path + ": cannot be opened as a recording (msdtool verify tells why)");
    }

    std::unique_ptr<ImageWriter> writer;
    if (images) {
        writer = std::make_unique<ImageWriter>(imagesFolder);
    }
    std::atomic<uint32_t> presented{0};
    std::atomic<bool> writeFailed{false};
    host.SetFrameObserver([&](const FrameSlot& slot) {
        const uint32_t packetIndex = player.PresentingPacket();
        ++presented;
        if (!writer) {
            std::fputs(FrameDigestLine(packetIndex, slot).c_str(), stdout);
        } else if (slot.noPicture == 0 && !writer->Write(packetIndex, slot)) {
            writeFailed = true;
        }
    });

    player.SetRate(0.0);
    if (!player.Play(startMs)) {
        return Fail(command, path + ": no run starts at " + std::to_string(startMs) + " ms");
    }
    const bool showProgress = isatty(STDERR_FILENO) != 0;
    uint32_t end = 0;
    while ((end = host.WaitForRunEnd(kProgressIntervalMs)) == 0) {
        if (showProgress) {
            std::fprintf(stderr, "\r%u pictures, %u of %u ms", presented.load(),
                         player.PositionMs(), player.Header().durationMs);
        }
    }
    if (showProgress) {
        std::fprintf(stderr, "\r%u pictures%40s\n", presented.load(), "");
    }
    std::fflush(stdout);
    if (writeFailed) {
        return Fail(command, imagesFolder + ": the pictures cannot be written");
    }
    if (end != UM_RUN_FINISHED) {
        return Fail(command, path + ": the run stopped before the end of the recording");
    }
    return kExitOk;
}

}  // namespace

const Command kFramesCommand = {
    "frames",
    "REC [--code DIGITS] [--start MS] (--digest | --images DIR)",
    "play the recording at full speed and describe every picture the run presents",
    "Opens REC as the player does (companions when both exist, else a scan), applies the\n"
    "security code and runs from --start (default 0) at rate 0.0.\n"
    "--digest prints one line per presented video packet:\n"
    "  <packetIndex> <timeMs> <W>x<H> <half> <shown> <md5Y> <md5U> <md5V>\n"
    "('-' for each MD5 when the picture was not shown).\n"
    "--images DIR writes every shown picture, as the window draws it before stretching,\n"
    "as DIR/<packetIndex>_<timeMs>.ppm.\n",
    RunFrames,
};

}  // namespace qv::tool
