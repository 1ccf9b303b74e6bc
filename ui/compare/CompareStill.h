// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QImage;

namespace qv {

// Writes what the compare window shows as a PNG file (through libpng), whole or not at
// all; false with the file and the system's reason.
bool SaveCompareStill(const QImage& view, const std::string& path, std::string& reason);

}  // namespace qv
