// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "container/PacketHeader.h"
#include "util/BufferedReader.h"
#include "util/File.h"

namespace qv {

// A reader for a walk over the packet headers of a long recording of packets of a page or
// more. The
// walk is a chain (each header says where the next one starts), so it costs one positional
// read a packet however the headers are read; Prefetch splits the file into stretches and
// follows the chain in each on a thread of its own, starting at the first thing in the
// stretch that looks like a header. Peek then hands out the 44 bytes read there when the
// walk asks for one of those offsets, and reads through the buffered reader otherwise.
// Whatever a guess found, every piece handed out holds the file's bytes at its offset, so
// the walk sees exactly what it would see without the prefetch, only sooner.
class HeaderPrefetch {
  public:
    // Recordings smaller than this are walked in about a millisecond anyway.
    static constexpr uint64_t kLeastFileBytes = 64ull << 20;
    static constexpr int kMostThreads = 8;
    // Packets of a page or more on average: a positional read of each header costs less
    // than the buffered reader bringing in every byte between them, once it is shared out
    // to the threads. Below that the buffered walk is the cheaper one.
    static constexpr uint64_t kLeastPacketBytes = 4096;

    HeaderPrefetch(std::FILE* file, BufferedReader& reader) : file(file), reader(reader) {}

    // Reads ahead the headers from start to end on `threads` threads, when packetCount
    // packets there are kLeastPacketBytes or more on average and the stretch is at least
    // leastBytes long.
    // Each thread reads through a descriptor of its own for path when that is the same file.
    void Prefetch(const std::string& path, uint64_t start, uint64_t end, uint32_t packetCount,
                  int threads, uint64_t leastBytes = kLeastFileBytes);
    // The threads Prefetch uses on this machine.
    static int DefaultThreads();

    // As BufferedReader::Peek.
    const uint8_t* Peek(uint64_t offset, size_t size, size_t readAhead);
    // How many headers were read ahead.
    size_t Prefetched() const { return headers.size(); }

  private:
    struct Header {
        uint64_t offset = 0;
        std::array<uint8_t, PacketHeader::kSize> bytes{};
    };
    // Follows the chain from `from` up to before `to`, keeping at most `most` headers.
    static std::vector<Header> FollowStretch(std::FILE* in, uint64_t from, uint64_t to,
                                             size_t most);
    // The offset of the first header at or after from that a second header follows, or
    // `to` when none is found before it.
    static uint64_t FirstHeaderAfter(std::FILE* in, uint64_t from, uint64_t to);
    static bool ReadHeader(std::FILE* in, uint64_t offset, Header& header);
    // Opens path into own; false unless it is the file being walked.
    bool OpenSameFile(const std::string& path, File& own) const;

    std::FILE* file;
    BufferedReader& reader;
    // Ascending by offset. The walk asks for ascending offsets: next is where to look first.
    std::vector<Header> headers;
    size_t next = 0;
};

}  // namespace qv
