// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/RecordPrints.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/FileContent.h"
#include "project/ProjectPaths.h"
#include "project/RecordStatus.h"

namespace {

// The file: this mark, then eight bytes per record, least significant first.
constexpr char kMark[] = "TVPRK1\n";
constexpr std::size_t kMarkSize = sizeof kMark - 1;
constexpr std::size_t kPrintBytes = 8;

constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

void Mix(std::uint64_t& hash, unsigned char byte) {
    hash ^= byte;
    hash *= kFnvPrime;
}

// Each value with its length before it, so "ab","c" and "a","bc" differ.
void MixValue(std::uint64_t& hash, const std::string& value) {
    std::uint64_t size = value.size();
    for (std::size_t i = 0; i < kPrintBytes; ++i, size >>= 8)
        Mix(hash, static_cast<unsigned char>(size & 0xFF));
    for (char c : value)
        Mix(hash, static_cast<unsigned char>(c));
}

std::string Encode(const std::vector<std::uint64_t>& prints) {
    std::string bytes(kMark, kMarkSize);
    bytes.reserve(kMarkSize + prints.size() * kPrintBytes);
    for (std::uint64_t print : prints)
        for (std::size_t i = 0; i < kPrintBytes; ++i, print >>= 8)
            bytes += static_cast<char>(print & 0xFF);
    return bytes;
}

bool IsDefaultFlag(std::uint8_t flag) {
    return (flag & kSelectedBit) != 0 && (flag & kStatusMask) == StatusNone;
}

}  // namespace

std::uint64_t RecordPrint(const std::vector<std::string>& values) {
    std::size_t count = values.size();
    while (count > 0 && values[count - 1].empty())
        --count;
    std::uint64_t hash = kFnvOffset;
    for (std::size_t i = 0; i < count; ++i)
        MixValue(hash, values[i]);
    return hash;
}

std::string RecordPrintPath(const std::string& statusPath) {
    return DeriveSiblingPath(statusPath, "prk");
}

bool ReadRecordPrints(const std::string& path, std::vector<std::uint64_t>& prints, bool& exists) {
    prints.clear();
    std::string bytes;
    const std::size_t limit = kMarkSize + kStatusFileSize * kPrintBytes;
    const FileReadError error = ReadWholeFile(path, bytes, limit);
    exists = error != FileReadError::NotFound;
    if (error != FileReadError::None)
        return false;
    if (bytes.size() < kMarkSize || bytes.compare(0, kMarkSize, kMark) != 0 ||
        (bytes.size() - kMarkSize) % kPrintBytes != 0) {
        exists = false;
        return false;
    }
    for (std::size_t at = kMarkSize; at < bytes.size(); at += kPrintBytes) {
        std::uint64_t print = 0;
        for (std::size_t i = kPrintBytes; i-- > 0;)
            print = (print << 8) | static_cast<unsigned char>(bytes[at + i]);
        prints.push_back(print);
    }
    return true;
}

CResult WriteRecordPrints(const std::string& path, const std::vector<std::uint64_t>& prints) {
    const std::string bytes = Encode(prints);
    std::string onDisk;
    if (ReadWholeFile(path, onDisk, bytes.size() + 1) == FileReadError::None && onDisk == bytes)
        return CResult::Success();
    if (WriteFileAtomically(path, bytes))
        return CResult::Success();
    const int error = errno;
    return CResult::Failure(ErrorKind::LocalFile, error,
                            CCoreText::Plain("The record file " + path +
                                             " cannot be written: " + std::strerror(error) + "."));
}

int FirstMovedRecord(const std::vector<std::uint8_t>& flags, const std::vector<std::uint64_t>& kept,
                     const std::vector<std::uint64_t>& now) {
    const std::size_t places = std::min(kept.size(), flags.size());
    for (std::size_t i = 0; i < places; ++i) {
        if (IsDefaultFlag(flags[i]))
            continue;
        if (i >= now.size() || now[i] != kept[i])
            return static_cast<int>(i);
    }
    return -1;
}
