// SPDX-License-Identifier: GPL-3.0-or-later
#include "FailingDisk.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Runs command by the shell; its first line of output in out.
bool Shell(const std::string& command, std::string* out = nullptr) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return false;
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    const int status = ::pclose(pipe);
    if (out) {
        *out = read ? line : "";
        while (!out->empty() && (out->back() == '\n' || out->back() == '\r'))
            out->pop_back();
    }
    return status == 0;
}

// Whether any page of the file's first size bytes is in the page cache.
bool AnyPageCached(int fd, std::size_t size) {
    if (size == 0)
        return false;
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED)
        return true;
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident((size + page - 1) / page);
    const bool known = ::mincore(mapped, size, resident.data()) == 0;
    ::munmap(mapped, size);
    return !known ||
           std::any_of(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
}

}  // namespace

CFailingDisk::CFailingDisk(const std::string& workDir)
    : Image(workDir + "/disk.img"), MountPoint(workDir + "/disk") {
    if (::geteuid() != 0) {
        Reason = "a loop device and a mount need root";
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(MountPoint, ec);
    if (!Shell("truncate -s 8M " + Image) || !Shell("losetup -f --show " + Image, &Device) ||
        Device.empty()) {
        Reason = "no loop device could be set up";
        return;
    }
    if (!Shell("mkfs.ext2 -q -F -b 1024 " + Device)) {
        Reason = "mkfs.ext2 failed";
        return;
    }
    // No access times: a read must not make the file system write.
    if (::mount(Device.c_str(), MountPoint.c_str(), "ext2", MS_NOATIME, nullptr) != 0) {
        Reason = "the loop device could not be mounted";
        return;
    }
    Mounted = true;
}

CFailingDisk::~CFailingDisk() {
    if (Mounted)
        ::umount2(MountPoint.c_str(), MNT_DETACH);
    if (!Device.empty())
        Shell("losetup -d " + Device);
}

std::string CFailingDisk::Write(const std::string& name, const std::string& content) {
    const std::string path = MountPoint + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return path;
    static_cast<void>(::write(fd, content.data(), content.size()));
    ::fsync(fd);
    ::syncfs(fd);
    ::close(fd);
    return path;
}

bool CFailingDisk::CutAt(const std::string& path, std::int64_t offset) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Its blocks are placed on the device once written back: asked for before they are mapped.
    ::fsync(fd);
    int blockSize = 0;
    bool inOrder = ::ioctl(fd, FIGETBSZ, &blockSize) == 0 && blockSize > 0;
    // The device block of the file's block at offset, and that every block before it lies
    // before it on the device.
    int cutBlock = static_cast<int>(offset / (blockSize > 0 ? blockSize : 1));
    if (inOrder && ::ioctl(fd, FIBMAP, &cutBlock) != 0)
        inOrder = false;
    for (int k = 0; inOrder && k < offset / blockSize; ++k) {
        int block = k;
        inOrder = ::ioctl(fd, FIBMAP, &block) == 0 && block > 0 && block < cutBlock;
    }
    ::close(fd);
    if (!inOrder || cutBlock <= 0)
        return false;
    std::error_code ec;
    std::filesystem::resize_file(Image, static_cast<std::uintmax_t>(cutBlock) * blockSize, ec);
    if (ec)
        return false;
    const int device = ::open(Device.c_str(), O_RDONLY | O_CLOEXEC);
    if (device < 0)
        return false;
    const bool resized = ::ioctl(device, LOOP_SET_CAPACITY, 0) == 0;
    ::close(device);
    return resized;
}

bool CFailingDisk::DropCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool dropped = ::fstat(fd, &info) == 0;
    // A page being read when it is asked to go stays; asked again until none is left, so the
    // next read goes to the device.
    for (int attempt = 0; dropped && attempt < 200; ++attempt) {
        dropped = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
        if (dropped && !AnyPageCached(fd, static_cast<std::size_t>(info.st_size)))
            break;
        ::usleep(10000);
    }
    dropped = dropped && !AnyPageCached(fd, static_cast<std::size_t>(info.st_size));
    ::close(fd);
    return dropped;
}
