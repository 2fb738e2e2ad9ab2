// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "project/RecordStatus.h"

// One bit for each place of the status file: record i is bit i % 8 of byte i / 8.
inline constexpr std::size_t kInFlightBytes = (kStatusFileSize + 7) / 8;

// The file beside the status file that keeps which records a send run handed to a connection
// without knowing their fate yet: "NAME.prf" for the status file "NAME.prh".
std::string InFlightPath(const std::string& statusPath);

// The in-flight file of one project: a mark, then kInFlightBytes bytes of bits. Written whole
// once, then a byte at a time through the file kept open, so that marking a record costs one
// write and no flush.
class CInFlightFile {
public:
    CInFlightFile() = default;
    ~CInFlightFile();
    CInFlightFile(const CInFlightFile&) = delete;
    CInFlightFile& operator=(const CInFlightFile&) = delete;

    // The bits kept at path (kInFlightBytes bytes); all clear when there is no such file or it
    // is not one of ours (a link, a folder, a device, other bytes). A failure only when a file
    // is there and cannot be read.
    [[nodiscard]] static CResult Read(const std::string& path, std::vector<std::uint8_t>& bits);

    bool IsOpen() const { return Fd >= 0; }
    // Replaces whatever is at path (a link is replaced, not followed) by a file of bits, and
    // keeps it open for WriteByte.
    [[nodiscard]] CResult Replace(const std::string& path, const std::vector<std::uint8_t>& bits);
    // Byte at of bits written through the file kept open (IsOpen).
    [[nodiscard]] CResult WriteByte(const std::vector<std::uint8_t>& bits, std::size_t at);
    // No file at path (and none kept open); none there already is a success.
    [[nodiscard]] CResult Remove(const std::string& path);
    // What was written through reaches the disk; a success when nothing is open.
    [[nodiscard]] CResult Sync();
    void Close();

private:
    int Fd = -1;
    std::string OpenPath;  // for what a failure says
};
