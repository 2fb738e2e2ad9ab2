// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// A small ext2 file system on a loop device, mounted in a folder of the test's own, whose
// device can be cut short under a file written to it, as a disk with bad sectors is: the
// file's bytes stay readable while the kernel keeps them cached, and every read that has to
// reach the device past the cut fails with EIO. Needs root, losetup, mkfs.ext2 and mount;
// Ready() says whether it could be set up, and Why() why not.
class CFailingDisk {
public:
    explicit CFailingDisk(const std::string& workDir);
    ~CFailingDisk();
    CFailingDisk(const CFailingDisk&) = delete;
    CFailingDisk& operator=(const CFailingDisk&) = delete;

    bool Ready() const { return Mounted; }
    const std::string& Why() const { return Reason; }

    // Writes content to name on the disk and to the device; returns its path.
    std::string Write(const std::string& name, const std::string& content);
    // Cuts the device where the bytes of path from offset on begin: reads of those that reach
    // the device fail, the ones before stay readable. False when the file's blocks do not lie
    // in order on the device.
    bool CutAt(const std::string& path, std::int64_t offset);
    // Drops what the kernel keeps of path's bytes, so its next reads go to the device.
    bool DropCache(const std::string& path);

private:
    std::string Image;
    std::string MountPoint;
    std::string Device;
    std::string Reason;
    bool Mounted = false;
};
