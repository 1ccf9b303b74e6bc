// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/ScanOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace qv {
namespace {

using Points = std::vector<std::pair<uint32_t, uint32_t>>;  // (column, row)

Points PointsOf(const ScanOrder& order, size_t first, size_t count) {
    Points points;
    for (size_t k = first; k < first + count; ++k) {
        // With a width of 80, entry 4759 becomes column 39 and row 59. The caller keeps first +
        // count within Entries, as the loop does not check it.
        const uint32_t e = order.Entries()[k];
        points.emplace_back(e % order.Width(), e / order.Width());
    }
    return points;
}

struct WalkCase {
    uint32_t w, h;
    Points first;
    Points last;
};

TEST(ScanOrder, WalksTheKnownOrders) {
    const WalkCase cases[] = {
        {80,
         60,
         {{39, 59}, {39, 58}, {38, 58}, {38, 59}, {37, 59}, {36, 59}, {36, 58}, {37, 58}},
         {}},
        {40,
         30,
         {{19, 29}, {18, 29}, {18, 28}, {19, 28}, {19, 27}, {19, 26}, {19, 25}, {19, 24}},
         {}},
        {640,
         480,
         {{319, 479}, {318, 479}, {318, 478}, {319, 478}},
         {{321, 479}, {321, 478}, {320, 478}, {320, 479}}},
        {120, 90, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {}},
        {160, 150, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        ScanOrder order;
        ASSERT_TRUE(order.Build(c.w, c.h));
        const size_t size = order.Entries().size();
        EXPECT_EQ(PointsOf(order, 0, c.first.size()), c.first);
        // An empty last list compares zero points, so the tail is pinned only for 640x480.
        EXPECT_EQ(PointsOf(order, size - c.last.size(), c.last.size()), c.last);
    }
}

TEST(ScanOrder, EverySizeInUseIsAPermutation) {
    const std::pair<uint32_t, uint32_t> sizes[] = {{640, 480}, {320, 240}, {160, 120}, {80, 60},
                                                   {40, 30},   {120, 90},  {160, 150}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        ScanOrder order;
        ASSERT_TRUE(order.Build(w, h));
        std::vector<uint32_t> sorted(order.Entries().begin(), order.Entries().end());
        std::sort(sorted.begin(), sorted.end());
        std::vector<uint32_t> expected(size_t{w} * h);
        std::iota(expected.begin(), expected.end(), 0u);
        // Equality with 0 to w * h - 1 after sorting rules out gaps, duplicates and entries
        // outside the picture.
        EXPECT_EQ(sorted, expected);
    }
}

TEST(ScanOrder, RefusesSizesTheWalkCannotCover) {
    // The product of 65536 and 65536 is 2^32, which wraps to 0 in 32 bits, so the last pair
    // exposes a check made on such a product.
    const std::pair<uint32_t, uint32_t> sizes[] = {{640, 240}, {20, 15}, {60, 45}, {0, 60},
                                                   {80, 0},    {3, 3},   {1, 1},   {65536, 65536}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        ScanOrder order;
        EXPECT_FALSE(order.Build(w, h));
        EXPECT_FALSE(order.Built());
    }
}

}  // namespace
}  // namespace qv
