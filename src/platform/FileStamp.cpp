// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cerrno>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

namespace {

std::int64_t Nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A file's own record of change: any write or rename gives it a new ctime, unless it falls in
// the same tick of the file system's clock as the last one.
struct CChangeMark {
    std::uint64_t Device = 0, Inode = 0, Size = 0;
    std::int64_t ModifiedNs = 0, ChangedNs = 0;
    bool operator==(const CChangeMark&) const = default;
};

CChangeMark MarkOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size), Nanoseconds(info.st_mtim),
            Nanoseconds(info.st_ctim)};
}

// Several ticks of the coarsest file system clock (10 ms): a file last changed this long before
// it was hashed shows any later change in its ctime.
constexpr std::int64_t kSettledNs = 50'000'000;

// The stamps of files that had settled when they were hashed, so that a run looking at its
// list again and again hashes it once.
struct CKnownStamp {
    CChangeMark Mark;
    CFileStamp Stamp;
};
std::mutex KnownStampsLock;
std::map<std::string, CKnownStamp> KnownStamps;

std::int64_t NowNs() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

}  // namespace

bool StampFile(const std::string& path, CFileStamp& stamp) {
    stamp = {};
    const std::int64_t hashStart = NowNs();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    {
        const std::lock_guard<std::mutex> lock(KnownStampsLock);
        const auto known = KnownStamps.find(path);
        if (known != KnownStamps.end() && known->second.Mark == MarkOf(info)) {
            ::close(fd);
            stamp = known->second.Stamp;
            return true;
        }
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> hash(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    bool ok = hash && EVP_DigestInit_ex(hash.get(), EVP_sha256(), nullptr) == 1;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            ok = errno == EINTR;
            continue;
        }
        ok = EVP_DigestUpdate(hash.get(), buffer, static_cast<std::size_t>(n)) == 1;
    }
    ::close(fd);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ok || EVP_DigestFinal_ex(hash.get(), digest, &length) != 1)
        return false;
    static const char kHex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < length; ++i) {
        stamp.Sha256 += kHex[digest[i] >> 4];
        stamp.Sha256 += kHex[digest[i] & 15];
    }
    stamp.Size = static_cast<std::uint64_t>(info.st_size);
    stamp.ModifiedNs = Nanoseconds(info.st_mtim);
    const std::lock_guard<std::mutex> lock(KnownStampsLock);
    if (Nanoseconds(info.st_ctim) < hashStart - kSettledNs)
        KnownStamps[path] = {MarkOf(info), stamp};
    else
        KnownStamps.erase(path);
    return true;
}

bool IdentifyFile(const std::string& path, CFileIdentity& identity) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    identity = {static_cast<std::uint64_t>(info.st_size), Nanoseconds(info.st_mtim),
                static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return true;
}
