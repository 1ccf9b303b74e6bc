// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace qv::test {

struct Y4m {
    std::string header;
    std::vector<std::string> frames;
};

// The header line and the frame payloads; an empty header when the stream is malformed.
inline Y4m ReadY4m(const std::string& bytes, size_t frameBytes) {
    Y4m y4m;
    size_t at = bytes.find('\n');
    if (at == std::string::npos) {
        return y4m;
    }
    const std::string header = bytes.substr(0, at);
    for (++at; at < bytes.size(); at += 6 + frameBytes) {
        if (bytes.compare(at, 6, "FRAME\n") != 0 || bytes.size() - at - 6 < frameBytes) {
            return y4m;
        }
        y4m.frames.push_back(bytes.substr(at + 6, frameBytes));
    }
    y4m.header = header;
    return y4m;
}

}  // namespace qv::test
