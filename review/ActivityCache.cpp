// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/ActivityCache.h"

#include <cmath>
#include <cstdint>

namespace qv {
namespace {

// 2: only figures measured without a code (those of version 1 may have been made with one).
constexpr int kSectionVersion = 2;
constexpr double kShareScale = 100;
constexpr double kMeanScale = 1000;

// An array member of section with exactly `size` elements of integers from 0 to most, or
// null: every figure is checked here, before any of it is converted or counted with.
const nlohmann::json* Column(const nlohmann::json& section, const char* name, size_t size,
                             int64_t most) {
    const auto at = section.find(name);
    if (at == section.end() || !at->is_array() || at->size() != size) {
        return nullptr;
    }
    for (const nlohmann::json& value : *at) {
        if (!value.is_number_integer() ||
            (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX))) {
            return nullptr;
        }
        const int64_t number = value.get<int64_t>();
        if (number < 0 || number > most) {
            return nullptr;
        }
    }
    return &*at;
}

// An integer member, or -1 when it is absent or not an integer.
int64_t IntegerMember(const nlohmann::json& section, const char* name) {
    const auto at = section.find(name);
    return at != section.end() && at->is_number_integer() ? at->get<int64_t>() : -1;
}

}  // namespace

nlohmann::json ActivitySection(std::span<const PictureActivity> pictures) {
    nlohmann::json packets = nlohmann::json::array(), times = nlohmann::json::array(),
                   shown = nlohmann::json::array(), changed = nlohmann::json::array(),
                   mean = nlohmann::json::array();
    for (const PictureActivity& picture : pictures) {
        packets.push_back(picture.packetIndex);
        times.push_back(picture.timeMs);
        shown.push_back(picture.shown ? 1 : 0);
        changed.push_back(std::lround(picture.changedPercent * kShareScale));
        mean.push_back(std::lround(picture.meanDifference * kMeanScale));
    }
    return {{"version", kSectionVersion},
            {"blockMean", kChangedBlockMean},
            {"packets", packets},
            {"timesMs", times},
            {"shown", shown},
            {"changed", changed},
            {"mean", mean}};
}

bool PicturesOfSection(const nlohmann::json& section, std::vector<PictureActivity>& pictures) {
    pictures.clear();
    if (!section.is_object() || IntegerMember(section, "version") != kSectionVersion ||
        IntegerMember(section, "blockMean") != kChangedBlockMean || !section.contains("packets") ||
        !section["packets"].is_array()) {
        return false;
    }
    const size_t size = section["packets"].size();
    const nlohmann::json* packets = Column(section, "packets", size, UINT32_MAX);
    const nlohmann::json* times = Column(section, "timesMs", size, INT32_MAX);
    const nlohmann::json* shown = Column(section, "shown", size, 1);
    const nlohmann::json* changed =
        Column(section, "changed", size, std::lround(100 * kShareScale));
    const nlohmann::json* mean = Column(section, "mean", size, std::lround(255 * kMeanScale));
    if (!packets || !times || !shown || !changed || !mean) {
        return false;
    }
    pictures.resize(size);
    for (size_t i = 0; i < size; ++i) {
        PictureActivity& picture = pictures[i];
        picture.packetIndex = (*packets)[i].get<uint32_t>();
        picture.timeMs = (*times)[i].get<int32_t>();
        picture.shown = (*shown)[i].get<int64_t>() != 0;
        picture.changedPercent = static_cast<float>((*changed)[i].get<int64_t>() / kShareScale);
        picture.meanDifference = static_cast<float>((*mean)[i].get<int64_t>() / kMeanScale);
        if (i > 0 && picture.packetIndex <= pictures[i - 1].packetIndex) {
            pictures.clear();
            return false;
        }
    }
    return true;
}

}  // namespace qv
