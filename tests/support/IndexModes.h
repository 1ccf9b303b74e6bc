// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/Player.h"
#include "writer/MsdWriter.h"

namespace qv::test {

// How a recording of the tests is indexed: scanned, or by its companions of ktp revision
// 1 or 2.
struct IndexModeCase {
    const char* name;
    char revision;
    uint32_t companions;
    int32_t indexMode;
};

inline auto EveryIndexMode() {
    return ::testing::Values(
        IndexModeCase{"Scanned", '2', kNoCompanions, Player::kScanned},
        IndexModeCase{"Revision1", '1', kWriteCompanions, Player::kKtpRevision1},
        IndexModeCase{"Revision2", '2', kWriteCompanions, Player::kKtpRevision2});
}

inline std::string IndexModeName(const ::testing::TestParamInfo<IndexModeCase>& info) {
    return info.param.name;
}

}  // namespace qv::test
