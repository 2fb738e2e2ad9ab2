// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// What a file was at one moment: its size, modification time and the SHA-256 of its bytes, so
// a later look can tell whether it is still the same file.
struct CFileStamp {
    std::uint64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::string Sha256;  // lower-case hex; empty: no stamp

    bool Empty() const { return Sha256.empty(); }
    bool operator==(const CFileStamp& other) const = default;
};

// The stamp of the regular file at path; false when it cannot be read. A file hashed before,
// whose device, inode, size, mtime and ctime are still the same and that had not changed for
// a while when it was hashed, is not read again.
bool StampFile(const std::string& path, CFileStamp& stamp);

// Who the file at path is right now, cheaply (no hash): size, modification time, device and
// inode. Used to notice a file that changes while it is being read.
struct CFileIdentity {
    std::uint64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const CFileIdentity& other) const = default;
};
bool IdentifyFile(const std::string& path, CFileIdentity& identity);
