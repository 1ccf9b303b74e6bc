#include "util/File.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

namespace qv {

File::File(File&& other) noexcept : file(other.file) {
    other.file = nullptr;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        file = other.file;
        other.file = nullptr;
    }
    return *this;
}

File::~File() {
    Close();
}

bool File::Open(const std::string& path) {
    Close();
    file = std::fopen(path.c_str(), "rb");
    return file != nullptr;
}

void File::Close() {
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
}

size_t ReadUpToAt(std::FILE* file, uint64_t offset, void* buffer, size_t size) {
    if (file == nullptr || offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) ||
        fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        return 0;
    }
    return std::fread(buffer, 1, size, file);
}

bool ReadExactlyAt(std::FILE* file, uint64_t offset, void* buffer, size_t size) {
    if (size == 0) {
        return file != nullptr;
    }
    return ReadUpToAt(file, offset, buffer, size) == size;
}

size_t PositionalReadAt(std::FILE* file, uint64_t offset, void* buffer, size_t size) {
    if (file == nullptr || offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
        return 0;
    }
    const int descriptor = fileno(file);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(descriptor, static_cast<uint8_t*>(buffer) + done, size - done,
                                  static_cast<off_t>(offset + done));
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

bool SizeOfOpenFile(std::FILE* file, uint64_t& size) {
    struct stat status {};
    if (file == nullptr || fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    size = static_cast<uint64_t>(status.st_size);
    return true;
}

bool FileSizeOf(const std::string& path, uint64_t& size) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    const uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error) {
        return false;
    }
    size = bytes;
    return true;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool CanOpenForReading(const std::string& path) {
    File file;
    return file.Open(path);
}

}  // namespace qv
