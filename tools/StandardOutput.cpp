// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/StandardOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qv::tool {
namespace {

// Puts a stream of its own in place of stdout, so that the errno of the first failed write is kept
// until the program ends. WatchStandardOutput belongs before the first print, as text still
// buffered in the old stream is not carried over. CloseStandardOutput comes last: it flushes what
// is left and gives the reason if anything failed.
constexpr size_t kBufferBytes = 1 << 16;

// errno of the first write that failed; the stream calls WriteOut under its own lock.
int firstError = 0;

ssize_t WriteOut(void*, const char* bytes, size_t size) {
    size_t done = 0;
    // write may take only part of the bytes, so the rest is sent again from done; a call
    // interrupted by a signal is simply repeated.
    while (done < size) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes + done, size - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (firstError == 0) {
                // A write that returns 0 sets no errno, so EIO stands in for it.
                firstError = written < 0 ? errno : EIO;
            }
            return -1;
        }
        done += static_cast<size_t>(written);
    }
    return static_cast<ssize_t>(size);
}

}  // namespace

void WatchStandardOutput() {
    const cookie_io_functions_t functions{nullptr, WriteOut, nullptr, nullptr};
    // If the stream cannot be made, stdout stays as it was and firstError stays 0;
    // CloseStandardOutput then relies on ferror and errno.
    if (std::FILE* watched = fopencookie(nullptr, "w", functions)) {
        std::setvbuf(watched, nullptr, _IOFBF, kBufferBytes);
        stdout = watched;
    }
}

bool CloseStandardOutput(std::string& reason) {
    // Read before fclose, after which the stream may no longer be used.
    const bool failedBefore = std::ferror(stdout) != 0;
    errno = 0;
    // The stream has no close function, so fclose flushes but leaves the descriptor open; close
    // then reports errors that only show up there.
    const bool closed = std::fclose(stdout) == 0 && ::close(STDOUT_FILENO) == 0;
    if (closed && !failedBefore && firstError == 0) {
        return true;
    }
    // firstError comes first because later calls may have changed errno. EIO is the last resort,
    // so the reason never reads as success.
    const int error = firstError != 0 ? firstError : (errno != 0 ? errno : EIO);
    reason = std::string("standard output: ") + std::strerror(error);
    return false;
}

void PrintToStandardOutput(const std::string& line) {
    // The results are not looked at here; a failed write leaves the stream's error flag set, and
    // CloseStandardOutput finds it.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace qv::tool
