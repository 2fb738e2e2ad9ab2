// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/InFlightFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/FileContent.h"
#include "project/ProjectPaths.h"

namespace {

constexpr char kMark[] = "TVINFL1\n";
constexpr std::size_t kMarkSize = sizeof kMark - 1;

// failed: one of the TextId::InFlightFileNot... texts.
CResult InFlightFailure(int error, const std::string& path, TextId failed) {
    return CResult::Failure(ErrorKind::LocalFile, error,
                            CCoreText(failed, path, std::strerror(error)));
}

}  // namespace

std::string InFlightPath(const std::string& statusPath) {
    return DeriveSiblingPath(statusPath, "prf");
}

CInFlightFile::~CInFlightFile() {
    Close();
}

CResult CInFlightFile::Read(const std::string& path, std::vector<std::uint8_t>& bits) {
    bits.assign(kInFlightBytes, 0);
    // A link is no file of ours, and a FIFO must not hang the open.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR || error == ELOOP)
            return CResult::Success();
        return InFlightFailure(error, path, TextId::InFlightFileNotRead);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return CResult::Success();
    }
    std::string bytes(kMarkSize + kInFlightBytes, '\0');
    std::size_t got = 0;
    const int error = ReadFileStart(fd, bytes.data(), bytes.size(), got);
    close(fd);
    if (error != 0)
        return InFlightFailure(error, path, TextId::InFlightFileNotRead);
    if (got < kMarkSize || bytes.compare(0, kMarkSize, kMark) != 0)
        return CResult::Success();
    std::copy_n(bytes.begin() + kMarkSize, got - kMarkSize, bits.begin());
    return CResult::Success();
}

CResult CInFlightFile::Replace(const std::string& path, const std::vector<std::uint8_t>& bits) {
    Close();
    // Whatever a link there points at stays untouched: the link itself is replaced.
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && unlink(path.c_str()) != 0) {
        const int error = errno;
        return InFlightFailure(error, path, TextId::InFlightFileNotWritten);
    }
    std::string content(kMark, kMarkSize);
    content.append(kInFlightBytes, '\0');
    std::copy_n(bits.begin(), std::min(bits.size(), kInFlightBytes), content.begin() + kMarkSize);
    if (!WriteFileAtomically(path, content)) {
        const int error = errno != 0 ? errno : EIO;
        return InFlightFailure(error, path, TextId::InFlightFileNotWritten);
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        const int error = errno;
        return InFlightFailure(error, path, TextId::InFlightFileNotWritten);
    }
    Fd = fd;
    OpenPath = path;
    return CResult::Success();
}

CResult CInFlightFile::WriteByte(const std::vector<std::uint8_t>& bits, std::size_t at) {
    if (Fd < 0 || at >= bits.size() || at >= kInFlightBytes)
        return InFlightFailure(EBADF, OpenPath, TextId::InFlightFileNotWritten);
    const auto byte = static_cast<char>(bits[at]);
    ssize_t written = 0;
    do {
        written = pwrite(Fd, &byte, 1, static_cast<off_t>(kMarkSize + at));
    } while (written < 0 && errno == EINTR);
    if (written == 1)
        return CResult::Success();
    const int error = written < 0 ? errno : EIO;
    const std::string path = OpenPath;
    Close();
    return InFlightFailure(error, path, TextId::InFlightFileNotWritten);
}

CResult CInFlightFile::Remove(const std::string& path) {
    Close();
    if (unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR)
        return CResult::Success();
    const int error = errno;
    return InFlightFailure(error, path, TextId::InFlightFileNotRemoved);
}

CResult CInFlightFile::Sync() {
    if (Fd < 0)
        return CResult::Success();
    int result = 0;
    do {
        result = fdatasync(Fd);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return CResult::Success();
    const int error = errno;
    return InFlightFailure(error, OpenPath, TextId::InFlightFileNotSynced);
}

void CInFlightFile::Close() {
    if (Fd >= 0)
        close(Fd);
    Fd = -1;
    OpenPath.clear();
}
