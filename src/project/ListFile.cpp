// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListFile.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

constexpr char kEndOfFile = 26;  // Ctrl-Z
constexpr std::size_t kFirstChunk = 1024;
constexpr std::size_t kLargestChunk = std::size_t{1} << 20;
constexpr std::size_t kIndexBlock = std::size_t{1} << 20;
constexpr std::int64_t kLinesBlock = std::int64_t{1} << 20;

}  // namespace

std::unique_ptr<CListFile> CListFile::Open(const std::string& path, std::string* why) {
    std::unique_ptr<CReadOnlyFile> file = CReadOnlyFile::Open(path, why);
    if (!file)
        return nullptr;
    return std::unique_ptr<CListFile>(new CListFile(std::move(file)));
}

std::unique_ptr<CListFile> CListFile::Over(std::unique_ptr<CReadOnlyFile> file) {
    return std::unique_ptr<CListFile>(new CListFile(std::move(file)));
}

CListFile::CListFile(std::unique_ptr<CReadOnlyFile> file)
    : File(std::move(file)), FirstLine(File->ByteOrderMarkLength()) {}

CListFile::~CListFile() = default;

CResult CListFile::ReadLineAt(std::int64_t offset, std::string& line, bool& found,
                              std::int64_t* next, bool* lineFeed) const {
    line.clear();
    return StreamLineAt(
        offset, [&line](std::string_view piece) { line.append(piece); }, found, next, lineFeed);
}

CResult CListFile::StreamLineAt(std::int64_t offset,
                                const std::function<void(std::string_view)>& take, bool& found,
                                std::int64_t* next, bool* lineFeed) const {
    found = false;
    if (lineFeed)
        *lineFeed = false;
    std::string chunk(kFirstChunk, '\0');
    std::int64_t position = offset;
    bool any = false;
    // A carriage return that ended a piece: part of the line unless a line feed follows.
    bool heldReturn = false;
    for (;;) {
        const std::int64_t n = File->ReadAt(position, chunk.data(), chunk.size());
        if (n < 0)
            return FileReadFailure(errno);
        if (n == 0)
            break;
        const char* data = chunk.data();
        const auto size = static_cast<std::size_t>(n);
        const char* stop = static_cast<const char*>(std::memchr(data, kEndOfFile, size));
        const std::size_t limit = stop ? static_cast<std::size_t>(stop - data) : size;
        const char* feed = static_cast<const char*>(std::memchr(data, '\n', limit));
        if (feed) {
            auto length = static_cast<std::size_t>(feed - data);
            if (next)
                *next = position + static_cast<std::int64_t>(length) + 1;
            // A return held from the piece before ends the line when the feed comes next.
            if (heldReturn && length > 0)
                take("\r");
            if (length > 0 && data[length - 1] == '\r')
                --length;
            take(std::string_view(data, length));
            if (lineFeed)
                *lineFeed = true;
            found = true;
            return CResult::Success();
        }
        if (heldReturn)
            take("\r");
        std::size_t piece = limit;
        heldReturn = piece > 0 && data[piece - 1] == '\r';
        if (heldReturn)
            --piece;
        take(std::string_view(data, piece));
        any = any || limit > 0;
        position += static_cast<std::int64_t>(limit);
        if (stop)
            break;
        if (chunk.size() < kLargestChunk)
            chunk.resize(chunk.size() * 2);
    }
    // The last line of the file, without a line feed.
    if (heldReturn)
        take("\r");
    if (next)
        *next = position;
    found = any;
    return CResult::Success();
}

CResult CListFile::ReadLinesAt(const std::int64_t* offsets, std::size_t count,
                               std::int64_t following, std::vector<CLine>& lines) const {
    lines.assign(count, {});
    CResult result;
    if (count == 0)
        return result;
    const std::int64_t base = offsets[0];
    // The bytes up to where the last line is known to end, or to where it begins.
    const std::int64_t end = following >= 0 ? following : offsets[count - 1];
    std::string block;
    // A block that cannot be read is read line by line, which says what fails.
    if (end - base > kLinesBlock ||
        File->ReadRange(base, static_cast<std::size_t>(end - base), block).Failed())
        block.clear();
    for (std::size_t k = 0; k < count; ++k) {
        CLine& line = lines[k];
        const auto from = static_cast<std::size_t>(offsets[k] - base);
        const auto to = static_cast<std::size_t>((k + 1 < count ? offsets[k + 1] : end) - base);
        // The usual line: a line feed as its last byte and no other, no Ctrl-Z before it.
        // Anything else (a file that changed, the list's last line) is read on its own.
        if (to <= block.size() && from < to) {
            const char* data = block.data() + from;
            const std::size_t length = to - from - 1;
            if (data[length] == '\n' && !std::memchr(data, '\n', length) &&
                !std::memchr(data, kEndOfFile, length)) {
                line.Text.assign(data, length);
                if (!line.Text.empty() && line.Text.back() == '\r')
                    line.Text.pop_back();
                line.Found = line.LineFeed = true;
                continue;
            }
        }
        CResult read = ReadLineAt(offsets[k], line.Text, line.Found, nullptr, &line.LineFeed);
        if (read.Failed() && result.Ok())
            result = std::move(read);
    }
    return result;
}

CResult CListFile::IndexLines(std::int64_t offset, std::size_t maxLines,
                              std::vector<std::int64_t>& offsets, bool& more,
                              std::int64_t* end) const {
    more = false;
    std::int64_t ignored = 0;
    std::int64_t& ends = end ? *end : ignored;
    ends = offset;
    // Not cleared first: the pages a small list's read never reaches are never touched.
    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kIndexBlock);
    std::size_t taken = 0;
    bool atLineStart = true;
    std::int64_t blockStart = offset;
    for (;;) {
        const std::int64_t n = File->ReadAt(blockStart, buffer.get(), kIndexBlock);
        if (n < 0)
            return FileReadFailure(errno);
        if (n == 0) {
            ends = blockStart;
            return CResult::Success();
        }
        const char* data = buffer.get();
        const auto size = static_cast<std::size_t>(n);
        const char* stop = static_cast<const char*>(std::memchr(data, kEndOfFile, size));
        const std::size_t limit = stop ? static_cast<std::size_t>(stop - data) : size;
        std::size_t i = 0;
        while (i < limit) {
            if (atLineStart) {
                if (taken == maxLines) {
                    more = true;
                    ends = blockStart + static_cast<std::int64_t>(i);
                    return CResult::Success();
                }
                offsets.push_back(blockStart + static_cast<std::int64_t>(i));
                ++taken;
                atLineStart = false;
            }
            const char* feed = static_cast<const char*>(std::memchr(data + i, '\n', limit - i));
            if (!feed)
                break;
            i = static_cast<std::size_t>(feed - data) + 1;
            atLineStart = true;
        }
        if (stop) {
            ends = blockStart + static_cast<std::int64_t>(limit);
            return CResult::Success();
        }
        blockStart += n;
    }
}
