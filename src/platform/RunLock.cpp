// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RunLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

CRunLock::~CRunLock() {
    Release();
}

CResult CRunLock::Acquire(const std::string& lockPath) {
    Release();
    HeldElsewhere = false;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return CResult::Failure(ErrorKind::LocalFile, errno,
                                CCoreText(TextId::LockFileNotMade, lockPath, std::strerror(errno)));
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &whole) != 0) {
        const int error = errno;
        struct flock holder {};
        holder.l_type = F_WRLCK;
        holder.l_whence = SEEK_SET;
        const bool known = ::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK;
        ::close(fd);
        HeldElsewhere = error == EAGAIN || error == EACCES;
        if (!HeldElsewhere)
            return CResult::Failure(
                ErrorKind::LocalFile, error,
                CCoreText(TextId::LockFileNotLocked, lockPath, std::strerror(error)));
        return CResult::Failure(ErrorKind::LocalFile, error,
                                known ? CCoreText(TextId::ProjectSentByProcess, holder.l_pid)
                                      : CCoreText(TextId::ProjectSentElsewhere));
    }
    // The pid is for a person looking at the file; the lock is held whether it is written.
    const std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const bool noted =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) >= 0;
    Fd = fd;
    return CResult::Success();
}

void CRunLock::Release() {
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
}

std::string RunLockPath(const std::string& projectPath) {
    return projectPath + ".lock";
}
