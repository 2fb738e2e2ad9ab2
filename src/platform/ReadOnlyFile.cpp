// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/FileContent.h"

// Gives positioned reads over either a disk file or a string in memory, told apart by Fd, which is
// -1 for memory. Open refuses anything but a regular file after looking at the opened descriptor,
// so the check and the later reads concern the same file. ReadAt does a single read, ReadRange
// repeats it until the range is full or the file ends, and ByteOrderMarkLength looks at the first
// three bytes. Errors travel through errno, which FileReadFailure turns into a result.
std::unique_ptr<CReadOnlyFile> CReadOnlyFile::Open(const std::string& path, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why)
            *why = reason;
        return nullptr;
    };
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return fail(FileReadErrorText(FileReadError::NotFound));
        if (errno == EISDIR)
            return fail(FileReadErrorText(FileReadError::NotRegularFile));
        return fail(std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(FileReadErrorText(FileReadError::NotRegularFile));
    }
    return std::unique_ptr<CReadOnlyFile>(new CReadOnlyFile(fd));
}

std::unique_ptr<CReadOnlyFile> CReadOnlyFile::FromBytes(std::string bytes) {
    // No descriptor means -1, which sends ReadAt to Bytes and keeps the destructor from closing
    // anything.
    std::unique_ptr<CReadOnlyFile> file(new CReadOnlyFile(-1));
    file->Bytes = std::move(bytes);
    return file;
}

CReadOnlyFile::~CReadOnlyFile() {
    if (Fd >= 0)
        ::close(Fd);
}

std::int64_t CReadOnlyFile::ReadAt(std::int64_t offset, char* buffer, std::size_t size) const {
    if (Fd < 0) {
        // Refused as pread refuses it; cast to an unsigned type, a negative offset would look like
        // one far past the end.
        if (offset < 0) {
            errno = EINVAL;
            return -1;
        }
        // Both ends are clamped: with 10 bytes held, offset 8 and size 5 give 2 bytes, and offset
        // 12 gives 0, the end of the file.
        const auto from = std::min(static_cast<std::size_t>(offset), Bytes.size());
        const std::size_t n = std::min(size, Bytes.size() - from);
        std::memcpy(buffer, Bytes.data() + from, n);
        return static_cast<std::int64_t>(n);
    }
    for (;;) {
        const ssize_t n = ::pread(Fd, buffer, size, static_cast<off_t>(offset));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

CResult CReadOnlyFile::ReadRange(std::int64_t offset, std::size_t size, std::string& bytes) const {
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const std::int64_t n =
            ReadAt(offset + static_cast<std::int64_t>(done), bytes.data() + done, size - done);
        if (n < 0) {
            // Taken before anything else runs, as later calls may change errno.
            const int error = errno;
            bytes.clear();
            return FileReadFailure(error);
        }
        // The file ended early; this is a success, and the final resize cuts bytes to what was
        // read.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return CResult::Success();
}

CResult FileReadFailure(int error) {
    return CResult::Failure(ErrorKind::LocalFile, error, CCoreText::Plain(std::strerror(error)));
}

std::int64_t CReadOnlyFile::ByteOrderMarkLength() const {
    unsigned char start[3] = {};
    const bool mark = ReadAt(0, reinterpret_cast<char*>(start), sizeof start) == 3 &&
                      start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF;
    return mark ? 3 : 0;
}
