// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer/CodeTreeBuilder.h"

#include <queue>
#include <tuple>

namespace qv {
namespace {

// Turns leaf counts into a Huffman code book. BuildCodeBook merges the two lightest nodes until
// one is left and records the children of each merge; AssignCodes then walks down from the root
// and gives every leaf its bits. A node's record sits at its number minus 256, so numbering and
// push order must stay in step.
constexpr uint32_t kEnd = 256;
constexpr uint32_t kFirstInner = 257;

void AssignCodes(CodeBook& book, uint32_t node, uint64_t code, uint8_t length) {
    if (node < kFirstInner) {
        book.codes[node] = code;
        book.lengths[node] = length;
        return;
    }
    const auto& children = book.records[node - kEnd];
    AssignCodes(book, children[0], code << 1, static_cast<uint8_t>(length + 1));
    // The root of a lone leaf names it twice; skipping the second visit leaves it code 0 with
    // length 1.
    if (children[1] != children[0]) {
        AssignCodes(book, children[1], (code << 1) | 1u, static_cast<uint8_t>(length + 1));
    }
}

}  // namespace

CodeBook BuildCodeBook(const std::array<uint32_t, kCodeLeaves>& counts) {
    using Entry = std::tuple<uint64_t, uint32_t, uint32_t>;  // weight, age, node
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> lightest;
    uint32_t age = 0;
    for (uint32_t leaf = 0; leaf < kCodeLeaves; ++leaf) {
        if (counts[leaf] > 0) {
            // Each age is used once, so it settles every tie in weight, and leaves come before
            // merged nodes.
            lightest.emplace(counts[leaf], age++, leaf);
        }
    }
    CodeBook book;
    book.records.push_back({0, 0});
    if (lightest.size() == 1) {
        // A lone leaf still needs an inner root; both bits lead to it.
        const uint32_t leaf = std::get<2>(lightest.top());
        book.records.push_back({static_cast<uint16_t>(leaf), static_cast<uint16_t>(leaf)});
    }
    uint32_t next = kFirstInner;
    while (lightest.size() > 1) {
        const auto [weight0, age0, node0] = lightest.top();
        lightest.pop();
        const auto [weight1, age1, node1] = lightest.top();
        lightest.pop();
        book.records.push_back({static_cast<uint16_t>(node0), static_cast<uint16_t>(node1)});
        lightest.emplace(weight0 + weight1, age++, next++);
    }
    // Three leaves take two merges, which makes 3 records and root 258.
    book.root = kEnd + static_cast<uint32_t>(book.records.size()) - 1;
    AssignCodes(book, book.root, 0, 0);
    return book;
}

}  // namespace qv
