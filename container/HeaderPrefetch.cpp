// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/HeaderPrefetch.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "container/PacketWalk.h"
#include "platform/UsableCpus.h"
#include "util/ByteOrder.h"
#include "util/File.h"

namespace qv {

namespace {

namespace field = packet_header_field;

// Where a stretch looks for its first header: packets are large, so one lies this close.
constexpr size_t kSearchBytes = 4 * kLargePacket;

// Payload bytes can pass this test by chance, so a match is only a candidate. The size test is
// what keeps a chain moving: a size of 0 would leave FollowStretch at the same offset, while 44 or
// more takes it past the header. The caller supplies at least 22 readable bytes, up to the end of
// the size field.
bool LooksLikeHeader(const uint8_t* bytes) {
    return bytes[field::kTag] == 'P' && bytes[field::kTag + 1] == 'A' &&
           LoadU32(bytes + field::kPacketSize) >= PacketHeader::kSize;
}

}  // namespace

// Compares device and inode because the path may by now name another file than the one already
// open. On false, own can be open on that other file, so the caller reads through file instead.
bool HeaderPrefetch::OpenSameFile(const std::string& path, File& own) const {
    struct stat shared {};
    struct stat opened {};
    return own.Open(path) && fstat(fileno(file), &shared) == 0 &&
           fstat(fileno(own.Get()), &opened) == 0 && shared.st_dev == opened.st_dev &&
           shared.st_ino == opened.st_ino;
}

// A count of 0 becomes 1 and 16 becomes 8. With 1, Prefetch returns without reading, since it
// needs two threads.
int HeaderPrefetch::DefaultThreads() {
    return std::clamp(platform::UsableCpus(), 1, kMostThreads);
}

bool HeaderPrefetch::ReadHeader(std::FILE* in, uint64_t offset, Header& header) {
    header.offset = offset;
    return PositionalReadAt(in, offset, header.bytes.data(), header.bytes.size()) ==
           header.bytes.size();
}

// Expects from below to, or the subtraction would wrap. One window is read and tried at every byte
// position. Returning to gives FollowStretch an empty range, so the walk reads that stretch
// itself.
uint64_t HeaderPrefetch::FirstHeaderAfter(std::FILE* in, uint64_t from, uint64_t to) {
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kSearchBytes, to - from));
    std::unique_ptr<uint8_t[]> window(new (std::nothrow) uint8_t[wanted]);
    if (!window) {
        return to;
    }
    const size_t got = PositionalReadAt(in, from, window.get(), wanted);
    // The whole 44 bytes must lie in what was read: with 100 bytes the last position tried is 56.
    for (size_t at = 0; at + PacketHeader::kSize <= got; ++at) {
        if (!LooksLikeHeader(window.get() + at)) {
            continue;
        }
        Header after;
        // A candidate counts only if its size leads to another tag, which weeds out most chance
        // matches. A packet with nothing after it is therefore not accepted.
        const uint64_t following = from + at + LoadU32(window.get() + at + field::kPacketSize);
        if (ReadHeader(in, following, after) && after.bytes[0] == 'P' && after.bytes[1] == 'A') {
            return from + at;
        }
    }
    return to;
}

// Offsets rise strictly because each accepted size is at least 44; Peek's binary search relies on
// that. A failed read or a non-header ends the chain but keeps what was found before it.
std::vector<HeaderPrefetch::Header> HeaderPrefetch::FollowStretch(std::FILE* in, uint64_t from,
                                                                  uint64_t to, size_t most) {
    std::vector<Header> found;
    Header header;
    for (uint64_t offset = from; offset < to && offset <= kLastPacketOffset && found.size() < most;
         offset += LoadU32(header.bytes.data() + field::kPacketSize)) {
        if (!ReadHeader(in, offset, header) || !LooksLikeHeader(header.bytes.data())) {
            break;
        }
        found.push_back(header);
    }
    return found;
}

void HeaderPrefetch::Prefetch(const std::string& path, uint64_t start, uint64_t end,
                              uint32_t packetCount, int threads, uint64_t leastBytes) {
    headers.clear();
    next = 0;
    // The order matters: end <= start is tested before the unsigned subtraction can wrap, and a
    // zero packetCount before the division.
    if (end <= start || end - start < leastBytes || packetCount == 0 ||
        (end - start) / packetCount < kLeastPacketBytes || threads < 2) {
        return;
    }
    // Rounded up so the stretches cover the whole range: 100 bytes on 8 threads give 13 each, the
    // last running from 91 to 100.
    const uint64_t stretch = (end - start + threads - 1) / threads;
    // Twice the packets a stretch holds on average: a chain of false headers in a payload
    // stops there, so the headers kept stay within twice the packets of the recording.
    const size_t most = static_cast<size_t>(2 * (stretch / ((end - start) / packetCount)) + 16);
    // Sized before the threads start, so no slot moves while a helper writes. Each helper writes
    // only its own slot, which is why no lock is needed.
    std::vector<std::vector<Header>> found(static_cast<size_t>(threads));
    {
        // Leaving this block joins the helpers, so found is complete before it is merged below.
        std::vector<std::jthread> helpers;
        for (int i = 0; i < threads; ++i) {
            const uint64_t from = start + stretch * i;
            const uint64_t to = std::min(end, from + stretch);
            // Rounding up can use up the range early: 10 bytes on 8 threads give stretches of 2,
            // and the sixth would start at the end.
            if (from >= to) {
                break;
            }
            const auto follow = [this, &path, i, from, to, most, &found] {
                // A descriptor of its own: threads sharing one contend for its count.
                File own;
                std::FILE* in = OpenSameFile(path, own) ? own.Get() : file;
                // The first stretch begins at a packet; the others look for one.
                const uint64_t first = i == 0 ? from : FirstHeaderAfter(in, from, to);
                found[static_cast<size_t>(i)] = FollowStretch(in, first, to, most);
            };
            try {
                helpers.emplace_back(follow);
            } catch (const std::system_error&) {
                break;  // the walk reads what no helper could
            }
        }
    }
    // The stretches do not overlap and are joined in file order, which keeps headers ascending.
    for (std::vector<Header>& part : found) {
        headers.insert(headers.end(), part.begin(), part.end());
    }
}

// Hits advance next, so a walk in step with the list costs one comparison. With headers at 100,
// 200 and 300, asking for 300 first skips two entries. next never moves back here, so an earlier
// offset goes to the reader.
const uint8_t* HeaderPrefetch::Peek(uint64_t offset, size_t size, size_t readAhead) {
    if (size == PacketHeader::kSize && next < headers.size()) {
        if (headers[next].offset != offset) {
            next = static_cast<size_t>(
                std::lower_bound(headers.begin() + static_cast<std::ptrdiff_t>(next), headers.end(),
                                 offset,
                                 [](const Header& h, uint64_t at) { return h.offset < at; }) -
                headers.begin());
        }
        if (next < headers.size() && headers[next].offset == offset) {
            return headers[next++].bytes.data();
        }
    }
    return reader.Peek(offset, size, readAhead);
}

}  // namespace qv
