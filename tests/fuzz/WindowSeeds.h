// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace qv::fuzz {

// The seeds of what the window reads from files: sidecars as the window writes them and as
// they were found damaged, activity figures with times past the end, go-to texts.
void WriteWindowSeeds(const std::string& root);

}  // namespace qv::fuzz
