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

// The file: this mark; the number of field names, each name with its length before it; then
// eight bytes per record. Every number least significant byte first.
constexpr char kMark[] = "TVPRK1\n";
constexpr std::size_t kMarkSize = sizeof kMark - 1;
constexpr std::size_t kPrintBytes = 8;
// More than any list holds; a count past it is no file of ours.
constexpr std::uint64_t kMaxNames = 1u << 16;

constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

void Mix(std::uint64_t& hash, unsigned char byte) {
    hash ^= byte;
    hash *= kFnvPrime;
}

void MixNumber(std::uint64_t& hash, std::uint64_t number) {
    for (std::size_t i = 0; i < kPrintBytes; ++i, number >>= 8)
        Mix(hash, static_cast<unsigned char>(number & 0xFF));
}

// Each text with its length before it, so "ab","c" and "a","bc" differ.
void MixText(std::uint64_t& hash, const std::string& text) {
    MixNumber(hash, text.size());
    for (char c : text)
        Mix(hash, static_cast<unsigned char>(c));
}

void PutNumber(std::string& bytes, std::uint64_t number) {
    for (std::size_t i = 0; i < kPrintBytes; ++i, number >>= 8)
        bytes += static_cast<char>(number & 0xFF);
}

bool TakeNumber(const std::string& bytes, std::size_t& at, std::uint64_t& number) {
    if (bytes.size() - at < kPrintBytes)
        return false;
    number = 0;
    for (std::size_t i = kPrintBytes; i-- > 0;)
        number = (number << 8) | static_cast<unsigned char>(bytes[at + i]);
    at += kPrintBytes;
    return true;
}

std::string Encode(const CKeptPrints& kept) {
    std::string bytes(kMark, kMarkSize);
    PutNumber(bytes, kept.FieldNames.size());
    for (const std::string& name : kept.FieldNames) {
        PutNumber(bytes, name.size());
        bytes += name;
    }
    for (std::uint64_t print : kept.Prints)
        PutNumber(bytes, print);
    return bytes;
}

bool Decode(const std::string& bytes, CKeptPrints& kept) {
    if (bytes.size() < kMarkSize || bytes.compare(0, kMarkSize, kMark) != 0)
        return false;
    std::size_t at = kMarkSize;
    std::uint64_t names = 0;
    if (!TakeNumber(bytes, at, names) || names > kMaxNames)
        return false;
    for (std::uint64_t n = 0; n < names; ++n) {
        std::uint64_t size = 0;
        if (!TakeNumber(bytes, at, size) || size > bytes.size() - at)
            return false;
        kept.FieldNames.push_back(bytes.substr(at, static_cast<std::size_t>(size)));
        at += static_cast<std::size_t>(size);
    }
    if ((bytes.size() - at) % kPrintBytes != 0)
        return false;
    for (std::uint64_t print = 0; at < bytes.size();) {
        TakeNumber(bytes, at, print);
        kept.Prints.push_back(print);
    }
    return true;
}

bool IsDefaultFlag(std::uint8_t flag) {
    return (flag & kSelectedBit) != 0 && (flag & kStatusMask) == StatusNone;
}

}  // namespace

std::uint64_t RecordPrint(const std::vector<std::string>& names,
                          const std::vector<std::string>& values) {
    std::uint64_t hash = kFnvOffset;
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
        if (values[i].empty())
            continue;
        MixText(hash, names[i]);
        MixText(hash, values[i]);
    }
    return hash;
}

std::vector<int> FieldPlaces(const std::vector<std::string>& kept,
                             const std::vector<std::string>& now) {
    std::vector<int> places;
    places.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto occurrence =
            std::count(kept.begin(), kept.begin() + static_cast<long>(i), kept[i]);
        int place = -1;
        long seen = 0;
        for (std::size_t j = 0; j < now.size() && place < 0; ++j)
            if (now[j] == kept[i] && seen++ == occurrence)
                place = static_cast<int>(j);
        places.push_back(place);
    }
    return places;
}

std::string RecordPrintPath(const std::string& statusPath) {
    return DeriveSiblingPath(statusPath, "prk");
}

bool ReadRecordPrints(const std::string& path, CKeptPrints& kept, bool& exists) {
    kept = {};
    std::string bytes;
    const std::size_t limit = kMarkSize + (kMaxNames + 1) * 1024 + kStatusFileSize * kPrintBytes;
    const FileReadError error = ReadWholeFile(path, bytes, limit);
    exists = error != FileReadError::NotFound;
    if (error != FileReadError::None)
        return false;
    if (!Decode(bytes, kept)) {
        kept = {};
        exists = false;
        return false;
    }
    return true;
}

CResult WriteRecordPrints(const std::string& path, const CKeptPrints& kept) {
    const std::string bytes = Encode(kept);
    std::string onDisk;
    if (ReadWholeFile(path, onDisk, bytes.size() + 1) == FileReadError::None && onDisk == bytes)
        return CResult::Success();
    if (WriteFileAtomically(path, bytes))
        return CResult::Success();
    const int error = errno;
    return CResult::Failure(ErrorKind::LocalFile, error,
                            CCoreText(TextId::RecordFileNotWritten, path, std::strerror(error)));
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
