// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Result.h"

// A regular file open for reading only. Reads name their offset, so readers of one file
// never move each other's position, and each read sees the file as it is on disk now.
class CReadOnlyFile {
public:
    // The open file, or nullptr with why (when given) saying it for a person: "not found",
    // "not a regular file", or the system's reason ("Permission denied").
    static std::unique_ptr<CReadOnlyFile> Open(const std::string& path, std::string* why = nullptr);
    // Bytes held in memory, read as a file that holds them (a file's text once decoded).
    static std::unique_ptr<CReadOnlyFile> FromBytes(std::string bytes);
    ~CReadOnlyFile();
    CReadOnlyFile(const CReadOnlyFile&) = delete;
    CReadOnlyFile& operator=(const CReadOnlyFile&) = delete;

    // Reads up to size bytes at offset: the number read, 0 at the end of the file, -1 on an
    // error. Interrupted reads are retried.
    std::int64_t ReadAt(std::int64_t offset, char* buffer, std::size_t size) const;
    // Reads size bytes at offset into bytes, fewer where the file ends first; a failure (bytes
    // then empty) carries the system's error.
    CResult ReadRange(std::int64_t offset, std::size_t size, std::string& bytes) const;
    // 3 when the file starts with a UTF-8 byte-order mark, else 0.
    std::int64_t ByteOrderMarkLength() const;

private:
    explicit CReadOnlyFile(int fd) : Fd(fd) {}

    int Fd;
    std::string Bytes;  // what a file held in memory holds (Fd is -1 then)
};

// A read that failed with the system's error number error: that number and the system's words.
CResult FileReadFailure(int error);
