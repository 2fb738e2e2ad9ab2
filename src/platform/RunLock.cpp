// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RunLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/FolderCheck.h"
#include "platform/TextHash.h"
#include "platform/UserPaths.h"

namespace {

// The folder of the lock files: private to the user, as a lock file names a project.
std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative value is passed over, as it would make the lock's place depend on the current
    // folder and two runs could miss each other.
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/tavrolin";
    return std::filesystem::path(SendLogPath()).parent_path().string() + "/locks";
}

// The real path of a file that may not exist yet: its folder's real path and its name.
std::string RealPathOfFile(const std::string& path) {
    const std::string real = RealPathOf(path);
    if (!real.empty())
        return real;
    const std::filesystem::path file(path);
    // A bare file name has an empty parent path, which stands for the current folder.
    const std::string folder =
        RealPathOf(file.parent_path().empty() ? "." : file.parent_path().string());
    // With no real folder either, the path is only made absolute and tidied as text; links in it
    // are not followed.
    if (folder.empty())
        return std::filesystem::absolute(file).lexically_normal().string();
    return (std::filesystem::path(folder) / file.filename()).string();
}

}  // namespace

CRunLock::~CRunLock() {
    Release();
}

CResult CRunLock::Acquire(const std::string& lockPath) {
    // Any earlier lock goes first, so a failed Acquire leaves this object holding none.
    Release();
    HeldElsewhere = false;
    const std::filesystem::path folder = std::filesystem::path(lockPath).parent_path();
    if (!folder.empty()) {
        // A failure here is not reported by itself: if the folder cannot be used, the open below
        // fails and says why.
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        ::chmod(folder.c_str(), 0700);
    }
    // No O_TRUNC, since the file may belong to a running holder whose pid must stay. O_NOFOLLOW
    // refuses a symbolic link in the lock file's place.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return CResult::Failure(ErrorKind::LocalFile, errno,
                                CCoreText(TextId::LockFileNotMade, lockPath, std::strerror(errno)));
    // Start and length stay zero, which for fcntl means the whole file, whatever its size.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &whole) != 0) {
        // Kept before F_GETLK and close, which may overwrite errno.
        const int error = errno;
        struct flock holder {};
        holder.l_type = F_WRLCK;
        holder.l_whence = SEEK_SET;
        // The holder may have let go since F_SETLK failed; F_GETLK then answers F_UNLCK and there
        // is no pid to name.
        const bool known = ::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK;
        ::close(fd);
        // POSIX lets a system report a conflicting lock with either number; other numbers mean
        // that locking itself failed.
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
    // Emptied first, so that a shorter pid does not leave the last digits of a longer one behind
    // it.
    [[maybe_unused]] const bool noted =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) >= 0;
    // Set only once the lock is taken, so Held is true just for a locked file. The descriptor must
    // stay open, as closing it gives up the lock.
    Fd = fd;
    return CResult::Success();
}

void CRunLock::Release() {
    // Closing drops the fcntl lock. The file itself stays: if it were removed, one process could
    // hold the old file while another locked a new one of the same name.
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
}

std::string RunLockPath(const std::string& statusPath) {
    // The hash turns a path of any length into one file name without slashes, and equal real paths
    // into equal names.
    return LockFolder() + "/" + Sha256Hex(RealPathOfFile(statusPath)) + ".lock";
}
