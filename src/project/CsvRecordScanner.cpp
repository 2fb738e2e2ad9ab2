#include "project/CsvRecordScanner.h"

#include <cstring>

namespace {

constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// The index of the first c in data[from, size), or size; cached in position, which stays
// valid while it lies at or after from.
std::size_t NextOf(const char* data, std::size_t from, std::size_t size, char c,
                   std::size_t& position) {
    if (position == kUnknown || position < from) {
        const void* found = std::memchr(data + from, c, size - from);
        position = found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
    }
    return position;
}

}  // namespace

bool CCsvRecordScanner::Feed(const char* data, std::size_t size, std::int64_t base,
                             std::vector<std::int64_t>& starts, std::size_t limit) {
    std::size_t nextFeed = kUnknown, nextReturn = kUnknown, nextQuote = kUnknown;
    std::size_t i = 0;
    while (i < size) {
        if (State == RowNotBegun) {
            while (i < size && IsLineEnd(data[i]))
                ++i;
            if (i == size)
                break;
            if (starts.size() >= limit) {
                Limit = base + static_cast<std::int64_t>(i);
                return false;
            }
            starts.push_back(base + static_cast<std::int64_t>(i));
            // Most records hold no quote before their line end: such a record cannot hold a
            // quoted value, so it ends right there.
            const std::size_t lineEnd = std::min(NextOf(data, i, size, '\n', nextFeed),
                                                 NextOf(data, i, size, '\r', nextReturn));
            if (lineEnd < size && NextOf(data, i, size, '"', nextQuote) > lineEnd) {
                i = lineEnd;
                continue;
            }
            // The first byte is no line end, so it reads as at the start of any value.
            State = FieldNotBegun;
        }
        i = Step(data, i, size);
    }
    return true;
}

std::size_t CCsvRecordScanner::Step(const char* data, std::size_t i, std::size_t size) {
    while (i < size) {
        if (State == Quoted) {
            const void* quote = std::memchr(data + i, '"', size - i);
            if (!quote)
                return size;
            i = static_cast<std::size_t>(static_cast<const char*>(quote) - data) + 1;
            State = QuoteInQuoted;
            continue;
        }
        const char c = data[i++];
        const bool lineEnd = IsLineEnd(c);
        switch (State) {
            case FieldNotBegun:
                State = lineEnd          ? RowNotBegun
                        : c == Delimiter ? FieldNotBegun
                        : c == '"'       ? Quoted
                                         : Unquoted;
                break;
            case Unquoted:
                State = lineEnd ? RowNotBegun : c == Delimiter ? FieldNotBegun : Unquoted;
                break;
            case QuoteInQuoted:
                // A doubled quote, or a stray one followed by other text: the value goes on.
                State = lineEnd ? RowNotBegun : c == Delimiter ? FieldNotBegun : Quoted;
                break;
            case RowNotBegun:
            case Quoted:
                break;
        }
        if (State == RowNotBegun)
            return i;
    }
    return i;
}
