// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileContent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

class CFd {
public:
    explicit CFd(int fd) : Fd(fd) {}
    ~CFd() {
        if (Fd >= 0)
            ::close(Fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return Fd; }

private:
    int Fd;
};

FileReadError OpenError(int error) {
    return error == ENOENT || error == ENOTDIR ? FileReadError::NotFound : FileReadError::IoError;
}

}  // namespace

FileReadError ReadWholeFile(const std::string& path, std::string& content, std::size_t maxBytes) {
    content.clear();
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    CFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0)
        return errno == EISDIR ? FileReadError::NotRegularFile : OpenError(errno);
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        return FileReadError::IoError;
    if (!S_ISREG(info.st_mode))
        return FileReadError::NotRegularFile;
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return FileReadError::TooLarge;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n == 0)
            return FileReadError::None;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            content.clear();
            return FileReadError::IoError;
        }
        // A file that grows while it is read is still held to the limit.
        if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            content.clear();
            return FileReadError::TooLarge;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

const char* FileReadErrorText(FileReadError error) {
    switch (error) {
        case FileReadError::None:
            return "read";
        case FileReadError::NotFound:
            return "not found";
        case FileReadError::NotRegularFile:
            return "not a regular file";
        case FileReadError::TooLarge:
            return "too large";
        case FileReadError::IoError:
            break;
    }
    return "unreadable";
}

int ReadFileStart(int fd, char* data, std::size_t size, std::size_t& got) {
    got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, data + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return 0;
}
