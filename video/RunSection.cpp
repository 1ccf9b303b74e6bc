#include "video/RunSection.h"

namespace qv {

std::optional<uint32_t> StoredRunCount(const uint8_t* payload, size_t length, size_t position) {
    if (position > length || length - position < 4) {
        return std::nullopt;
    }
    const uint8_t* p = payload + position;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

std::optional<size_t> ReadRunCount(const uint8_t* payload, size_t length, size_t position,
                                   int32_t codeKey, uint32_t symbolCount) {
    const std::optional<uint32_t> stored = StoredRunCount(payload, length, position);
    if (!stored || *stored - static_cast<uint32_t>(codeKey) != symbolCount) {
        return std::nullopt;
    }
    return position + 4;
}

}  // namespace qv
