// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/compare/CompareStill.h"

#include <QImage>
#include <cerrno>
#include <cstdio>

#include "presentation/PngWriter.h"
#include "util/AtomicFile.h"

namespace qv {

// Converts the view to packed RGB rows, writes them as a PNG to a temporary file and commits that
// to the path as the last step. Each failure returns before the commit with the reason filled in.
bool SaveCompareStill(const QImage& view, const std::string& path, std::string& reason) {
    const QImage rgb = view.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull()) {
        reason = path + ": nothing to save";
        return false;
    }
    // libpng takes packed rows; a QImage pads each row to four bytes.
    std::string pixels;
    // A row 641 pixels wide has 1923 bytes here, but 1924 in the QImage.
    const qsizetype rowBytes = static_cast<qsizetype>(rgb.width()) * 3;
    pixels.reserve(static_cast<size_t>(rowBytes * rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)),
                      static_cast<size_t>(rowBytes));
    }
    AtomicOutput output;
    if (!output.Create(path)) {
        reason = output.Reason();
        return false;
    }
    std::FILE* file = std::fopen(output.TemporaryPath().c_str(), "wb");
    if (file == nullptr) {
        output.Failed(errno);
        reason = output.Reason();
        return false;
    }
    // Cleared so that a failed write cannot report an error left from earlier.
    errno = 0;
    const bool written = WritePngFile(file, reinterpret_cast<const uint8_t*>(pixels.data()),
                                      rgb.width(), rgb.height());
    const int writeError = errno;
    // fclose comes first in the test, so the file is closed even after a failed write, and an
    // error in flushing the last bytes counts too.
    if (std::fclose(file) != 0 || !written) {
        output.Failed(written ? errno : writeError);
        reason = output.Reason();
        return false;
    }
    if (!output.Commit()) {
        reason = output.Reason();
        return false;
    }
    return true;
}

}  // namespace qv
