// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace qv {

// Members keep the order they were added in, the order the text outputs use.
using Json = nlohmann::ordered_json;

// One value as compact JSON text. A path may hold bytes that are not UTF-8; they become
// U+FFFD, so the text is always valid JSON and dumping never throws.
inline std::string JsonText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace qv
