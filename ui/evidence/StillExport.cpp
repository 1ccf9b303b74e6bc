// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/evidence/StillExport.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>

#include "presentation/FrameRing.h"
#include "presentation/PictureConversion.h"
#include "review/Prompt.h"

namespace qv {

namespace {

// Saves the newest picture of the frame ring as a JPEG file. ExportStill checks under the ring
// lock that a picture exists, lets the lock go while the user is asked for a name, builds a path
// inside the stills folder and calls SaveStill. SaveStill locks and checks again, so the picture
// written is the newest at the time of saving, not at the time of the command. It converts the
// planes to RGB, brings them to the final size and applies the display adjustments last, if they
// are wanted.
constexpr std::string_view kJpegExtension = ".jpg";

// When memory runs out this returns null instead of throwing, so callers must test the result.
std::unique_ptr<uint8_t[]> ZeroFilled(size_t size) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]());
}

// Qt reads the pictures folder from user-dirs.dirs; a folder set to the home folder itself
// means "none", as xdg-user-dirs has it.
std::filesystem::path PicturesFolder() {
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString configured =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    // Both paths are cleaned first, so a trailing slash cannot hide that they are equal. An empty
    // location is not absolute and falls back to Pictures as well.
    if (QDir::isAbsolutePath(configured) && configured != home) {
        return QFile::encodeName(configured).toStdString();
    }
    return std::filesystem::path(QFile::encodeName(home).toStdString()) / "Pictures";
}

// A slot whose size does not fit its own planes cannot be converted.
bool SlotIsConvertible(const FrameSlot& slot) {
    // The product is taken in 64 bits so that large sizes cannot overflow. A 640 x 480 slot needs
    // a ySize of at least 307200.
    return slot.width > 0 && slot.height > 0 && slot.width % 4 == 0 &&
           slot.ySize <= FrameSlot::kLumaCapacity &&
           static_cast<int64_t>(slot.width) * slot.height <= slot.ySize;
}

}  // namespace

StillExport::StillExport(FrameRing& ring, Prompt& prompt, std::filesystem::path programFolder)
    : ring(ring), prompt(prompt), jpegFile(&prompt), programFolder(std::move(programFolder)) {}

std::filesystem::path StillExport::StillFolder(const std::filesystem::path& programFolder) {
    if (::access(programFolder.c_str(), W_OK) == 0) {
        return programFolder;
    }
    const std::filesystem::path folder = PicturesFolder() / "Quenvista";
    std::error_code error;
    // A failure is not reported here; the path is returned all the same.
    std::filesystem::create_directories(folder, error);
    return folder;
}

bool StillExport::StillPath(const std::filesystem::path& folder, std::string name,
                            std::string& path) {
    // One ending is cut and case counts: "a.jpg" stays "a.jpg", while "a.JPG" becomes "a.JPG.jpg".
    if (name.size() >= kJpegExtension.size() && name.ends_with(kJpegExtension)) {
        name.resize(name.size() - kJpegExtension.size());
    }
    // Joined as text, so that a leading '/' stays below the folder too.
    const std::filesystem::path joined = folder.string() + "/" + name + std::string(kJpegExtension);
    // With folder /p, the name "../x" normalises to /x.jpg, which is "../x.jpg" seen from /p, and
    // is refused. "a/../b" comes out as "b.jpg" and is accepted.
    const std::filesystem::path inside =
        joined.lexically_normal().lexically_relative(folder.lexically_normal());
    if (inside.empty() || *inside.begin() == "..") {
        return false;
    }
    path = joined.string();
    return true;
}

void StillExport::ExportStill(const DisplayAdjustment& shown) {
    {
        platform::LockGuard guard(ring.ringLock);
        // -1 means that the ring holds no picture yet, so the user is not asked for a name.
        if (ring.newestSlot == -1) {
            return;
        }
    }
    std::string name;
    bool asDisplayed = false;
    if (!prompt.AskStillName(name, asDisplayed)) {
        return;
    }
    std::string path;
    // The order matters: StillPath fills path, and SaveStill runs only if that succeeded.
    if (!StillPath(StillFolder(programFolder), name, path) ||
        SaveStill(path, asDisplayed ? &shown : nullptr) == 0) {
        return;
    }
    Prompt::Message message;
    // The path as it is, whatever its bytes.
    message.text =
        QCoreApplication::translate("StillExport", "静止画保存成功 \n").toStdString() + path;
    message.caption = QCoreApplication::translate("StillExport", "静止画保存").toStdString();
    prompt.ShowMessage(message);
}

std::string StillExport::AsDisplayedComment(const DisplayAdjustment& adjustment) {
    return "Quenvista still as displayed: contrast " + std::to_string(adjustment.contrast) +
           ", brightness " + std::to_string(adjustment.brightness) + ", gamma " +
           std::to_string(adjustment.gamma) + " (display adjustments applied; zoom not applied)";
}

int StillExport::SaveStill(const std::string& path, const DisplayAdjustment* asDisplayed) {
    if (path.empty()) {
        return 0;
    }
    platform::LockGuard guard(ring.ringLock);
    if (ring.newestSlot == -1) {
        return 0;
    }
    const FrameSlot& slot = ring.ringSlots[ring.newestSlot];
    if (!SlotIsConvertible(slot)) {
        return 0;
    }
    int32_t width = slot.width;
    int32_t height = slot.height;
    // Compares the shape with 4:3 without dividing: 640 x 480 gives 1920 on both sides and is
    // kept, 320 x 480 gives 960 against 1920 and is widened to 640 x 480.
    const bool widen = 3 * width != 4 * height;
    const size_t pixelBytes = static_cast<size_t>(width) * height * 3;
    // Sized for the final picture, because Enlarge grows it inside this buffer. Doubling both
    // sides takes four times the bytes: 320 x 240 at half size goes from 230400 to 921600, which
    // is 640 x 480 x 3.
    const size_t outputBytes = pixelBytes * (widen ? 2 : 1) * (slot.halfSize != 0 ? 4 : 1);
    // Each chroma plane holds half as many bytes as luma, so 307200 luma bytes go with 153600 for
    // u and for v.
    const size_t chromaBytes = static_cast<size_t>(slot.ySize) / 2;
    const auto y = ZeroFilled(static_cast<size_t>(slot.ySize));
    const auto u = ZeroFilled(chromaBytes);
    const auto v = ZeroFilled(chromaBytes);
    const auto rgb = ZeroFilled(pixelBytes);
    const auto output = ZeroFilled(outputBytes);
    if (!y || !u || !v || !rgb || !output) {
        return 0;
    }
    std::memcpy(y.get(), slot.y.get(), static_cast<size_t>(slot.ySize));
    std::memcpy(u.get(), slot.u.get(), chromaBytes);
    std::memcpy(v.get(), slot.v.get(), chromaBytes);
    ConvertTopDown(y.get(), u.get(), v.get(), rgb.get(), width, height);
    if (widen) {
        Widen(rgb.get(), output.get(), width, height);
        width *= 2;
    } else {
        std::memcpy(output.get(), rgb.get(), pixelBytes);
    }
    if (slot.halfSize != 0) {
        // Runs after widening and with the doubled width, so both steps can apply to one picture.
        if (!Enlarge(output.get(), width, height)) {
            return 0;
        }
        width *= 2;
        height *= 2;
    }
    // From here on width and height are those of the output, no longer those of the slot.
    JpegFile::SwapRedBlue(output.get(), width, height);
    if (asDisplayed == nullptr) {
        return jpegFile.WriteJpeg(path, output.get(), width, height, kQuality);
    }
    // The table treats the three channels alike, so their order does not matter.
    ApplyAdjustmentTable(MakeAdjustmentTable(*asDisplayed), output.get(), output.get(),
                         static_cast<size_t>(width) * height * 3);
    return jpegFile.WriteJpeg(path, output.get(), width, height, kQuality,
                              AsDisplayedComment(*asDisplayed));
}

}  // namespace qv
