// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CsvRecordScanner.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// The index of the first double quote, carriage return or line feed in data[from, size), or
// size. These are the only bytes that change the scan outside a quoted value, so the bytes in
// between are passed over in bulk, sixteen at a time where the processor allows.
std::size_t NextSpecial(const char* data, std::size_t from, std::size_t size) {
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i ret = _mm_set1_epi8('\r');
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, feed)),
                         _mm_cmpeq_epi8(bytes, ret));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < size; ++i)
        if (data[i] == '"' || IsLineEnd(data[i]))
            return i;
    return size;
}

}  // namespace

bool CCsvRecordScanner::Feed(const char* data, std::size_t size, std::int64_t base,
                             std::vector<std::int64_t>& starts, std::size_t limit) {
    std::size_t i = 0;
    while (i < size) {
        switch (State) {
            case RowNotBegun:
                // Line ends before a record belong to none.
                while (i < size && IsLineEnd(data[i]))
                    ++i;
                if (i == size)
                    return true;
                if (starts.size() >= limit) {
                    Limit = base + static_cast<std::int64_t>(i);
                    return false;
                }
                starts.push_back(base + static_cast<std::int64_t>(i));
                State = FieldNotBegun;
                break;
            case FieldNotBegun:
            case Unquoted: {
                const std::size_t special = NextSpecial(data, i, size);
                // A quote opens a quoted value only where a value begins: right after a
                // delimiter, or at the start of the record.
                const bool valueBegins =
                    special > i ? data[special - 1] == Delimiter : State == FieldNotBegun;
                if (special == size) {
                    State = valueBegins ? FieldNotBegun : Unquoted;
                    return true;
                }
                State = IsLineEnd(data[special]) ? RowNotBegun : valueBegins ? Quoted : Unquoted;
                i = special + 1;
                break;
            }
            case Quoted: {
                const void* quote = std::memchr(data + i, '"', size - i);
                if (!quote)
                    return true;
                i = static_cast<std::size_t>(static_cast<const char*>(quote) - data) + 1;
                State = QuoteInQuoted;
                break;
            }
            case QuoteInQuoted: {
                // A doubled quote, or a stray one followed by other text: the value goes on.
                const char c = data[i++];
                State = IsLineEnd(c) ? RowNotBegun : c == Delimiter ? FieldNotBegun : Quoted;
                break;
            }
        }
    }
    return true;
}
