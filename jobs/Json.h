// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "util/TextEscape.h"

namespace qv {

// Members keep the order they were added in, the order the text outputs use.
using Json = nlohmann::ordered_json;

// One value as compact JSON text. A path may hold bytes that are not UTF-8; they become
// U+FFFD, so the text is always valid JSON and dumping never throws.
inline std::string JsonText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// "path", and where it is not UTF-8 (its text then has U+FFFD in places) "pathBytes": its
// bytes in base64, so that the file can be found again.
inline void AddPath(Json& object, const std::string& path) {
    object["path"] = path;
    if (!IsUtf8(path)) {
        object["pathBytes"] = Base64(path);
    }
}

}  // namespace qv
