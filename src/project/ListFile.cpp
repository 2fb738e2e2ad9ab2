// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char kEndOfFile = 26;  // Ctrl-Z
constexpr std::size_t kFirstChunk = 1024;
constexpr std::size_t kLargestChunk = std::size_t{1} << 20;
constexpr std::size_t kIndexBlock = std::size_t{1} << 20;

// pread that retries when interrupted; -1 on error, 0 at the end of the file.
ssize_t ReadAt(int fd, char* buffer, std::size_t size, std::int64_t offset) {
    for (;;) {
        const ssize_t n = pread(fd, buffer, size, static_cast<off_t>(offset));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

}  // namespace

std::unique_ptr<CListFile> CListFile::Open(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // A folder opens for reading but holds no lines; it is no list file.
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    std::unique_ptr<CListFile> file(new CListFile(fd));
    unsigned char start[3] = {};
    if (ReadAt(fd, reinterpret_cast<char*>(start), sizeof start, 0) == 3 && start[0] == 0xEF &&
        start[1] == 0xBB && start[2] == 0xBF)
        file->FirstLine = 3;
    return file;
}

CListFile::CListFile(int fd) : Fd(fd) {}

CListFile::~CListFile() {
    close(Fd);
}

bool CListFile::ReadLineAt(std::int64_t offset, std::string& line, std::int64_t* next,
                           bool* lineFeed) const {
    line.clear();
    if (lineFeed)
        *lineFeed = false;
    std::string chunk(kFirstChunk, '\0');
    std::int64_t position = offset;
    bool any = false;
    for (;;) {
        const ssize_t n = ReadAt(Fd, chunk.data(), chunk.size(), position);
        if (n <= 0)
            break;
        const char* data = chunk.data();
        const auto size = static_cast<std::size_t>(n);
        const char* stop = static_cast<const char*>(std::memchr(data, kEndOfFile, size));
        const std::size_t limit = stop ? static_cast<std::size_t>(stop - data) : size;
        const char* feed = static_cast<const char*>(std::memchr(data, '\n', limit));
        if (feed) {
            const auto length = static_cast<std::size_t>(feed - data);
            line.append(data, length);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (next)
                *next = position + static_cast<std::int64_t>(length) + 1;
            if (lineFeed)
                *lineFeed = true;
            return true;
        }
        line.append(data, limit);
        any = any || limit > 0;
        position += static_cast<std::int64_t>(limit);
        if (stop)
            break;
        if (chunk.size() < kLargestChunk)
            chunk.resize(chunk.size() * 2);
    }
    // The last line of the file, without a line feed.
    if (next)
        *next = position;
    return any;
}

bool CListFile::IndexLines(std::int64_t offset, std::size_t maxLines,
                           std::vector<std::int64_t>& offsets) const {
    std::string block(kIndexBlock, '\0');
    std::size_t taken = 0;
    bool atLineStart = true;
    std::int64_t blockStart = offset;
    for (;;) {
        const ssize_t n = ReadAt(Fd, block.data(), block.size(), blockStart);
        if (n <= 0)
            return false;
        const char* data = block.data();
        const auto size = static_cast<std::size_t>(n);
        const char* stop = static_cast<const char*>(std::memchr(data, kEndOfFile, size));
        const std::size_t limit = stop ? static_cast<std::size_t>(stop - data) : size;
        std::size_t i = 0;
        while (i < limit) {
            if (atLineStart) {
                if (taken == maxLines)
                    return true;
                offsets.push_back(blockStart + static_cast<std::int64_t>(i));
                ++taken;
                atLineStart = false;
            }
            const char* feed = static_cast<const char*>(std::memchr(data + i, '\n', limit - i));
            if (!feed)
                break;
            i = static_cast<std::size_t>(feed - data) + 1;
            atLineStart = true;
        }
        if (stop)
            return false;
        blockStart += n;
    }
}
