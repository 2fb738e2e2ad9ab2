// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

// Converts text between UTF-8, which is the form used inside, and UTF-16 or Windows-1252 bytes,
// and works out which encoding some bytes are in. SequenceAt is the one judge of UTF-8: the
// piecewise check and the code point loop both rely on it. Decoding turns faults into the
// replacement character below and goes on, so it has no failure result, while encoding to
// Windows-1252 can report characters that did not fit. Byte order marks are only recognised here;
// decoding does not strip them and encoding does not add them.
constexpr char32_t kReplacement = 0xFFFD;

// What Windows-1252 puts at 0x80 to 0x9F. The five places it leaves undefined keep the
// control character of their number, as web browsers read them, so every byte decodes.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The length of the UTF-8 sequence at p (n bytes there): its length when whole and valid,
// 0 when invalid, -1 when the n bytes are a valid beginning of a longer one.
int SequenceAt(const unsigned char* p, std::size_t n) {
    // Reads p[0] before looking at n, so callers must pass at least one byte.
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    int length;
    // The range allowed for the second byte. Some lead bytes narrow it below; later bytes may be
    // anything from 0x80 to 0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // overlong below
        else if (lead == 0xED)
            high = 0x9F;  // surrogates above
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0, a second byte below 0x90 would spell a code point under 0x10000, which has a
        // shorter form.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;  // beyond U+10FFFF above
    } else {
        return 0;
    }
    // Checks the bytes that are there before reporting a short input, so a fault wins over
    // "incomplete": E2 82 gives -1, but E2 41 gives 0.
    for (int k = 1; k < length; ++k) {
        if (static_cast<std::size_t>(k) >= n)
            return -1;
        const unsigned char c = p[k];
        if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
            return 0;
    }
    return length;
}

char32_t CodePointAt(const unsigned char* p, int length) {
    if (length == 1)
        return p[0];
    // The mask strips the length bits from the lead byte. For E2 82 AC, 0x7F >> 3 is 0x0F and
    // leaves 2; adding six bits at a time then gives 0x82 and 0x20AC. The sequence must already
    // have passed SequenceAt.
    char32_t point = p[0] & (0x7Fu >> length);
    for (int k = 1; k < length; ++k)
        point = (point << 6) | (p[k] & 0x3Fu);
    return point;
}

// Does not check the point: a surrogate or a value above 0x10FFFF would be written as invalid
// UTF-8, so callers replace those first.
void AppendUtf8(char32_t point, std::string& out) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

bool WordIsAscii(const char* p) {
    std::uint64_t word;
    // Copied rather than read through a cast pointer, since p may be unaligned. Eight bytes must
    // be readable at p.
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ull) == 0;
}

// Calls take(point) for every code point of utf8; faults give U+FFFD.
template <typename Take>
void ForEachCodePoint(std::string_view utf8, Take&& take) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        const int length = SequenceAt(p + i, n - i);
        // Skips one byte per fault, so that a valid character right after it is still found. A
        // text ending in E2 82 therefore yields two replacement characters.
        if (length <= 0) {
            take(kReplacement);
            ++i;
            continue;
        }
        take(CodePointAt(p + i, length));
        i += static_cast<std::size_t>(length);
    }
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2 + bytes.size() / 8);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t k) -> char16_t {
        const unsigned a = p[2 * k];
        const unsigned b = p[2 * k + 1];
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t k = 0; k < units; ++k) {
        const char16_t u = unit(k);
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. If the
        // next unit is no low surrogate, it is not consumed and gets its own turn in the loop.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const char16_t next = unit(k + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendUtf8(0x10000 + ((char32_t{u} - 0xD800) << 10) + (next - 0xDC00), out);
                ++k;
                continue;
            }
        }
        AppendUtf8(u >= 0xD800 && u <= 0xDFFF ? kReplacement : char32_t{u}, out);
    }
    // A last byte without its partner is half a unit and becomes one replacement character.
    if (bytes.size() % 2 != 0)
        AppendUtf8(kReplacement, out);
    return out;
}

void AppendUtf16Unit(char16_t u, bool bigEndian, std::string& out) {
    const char high = static_cast<char>(u >> 8);
    const char low = static_cast<char>(u & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

}  // namespace

const char* TextEncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "utf-8";
        case TextEncoding::Utf16Le:
            return "utf-16le";
        case TextEncoding::Utf16Be:
            return "utf-16be";
        case TextEncoding::Windows1252:
            break;
    }
    return "windows-1252";
}

std::optional<TextEncoding> TextEncodingFromName(std::string_view name) {
    std::string key;
    // "UTF_8" and "utf-8" both become "utf8". The cast matters because tolower is undefined for
    // negative char values.
    for (const char c : name)
        if (c != '-' && c != '_')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key == "utf8")
        return TextEncoding::Utf8;
    if (key == "utf16le")
        return TextEncoding::Utf16Le;
    if (key == "utf16be")
        return TextEncoding::Utf16Be;
    if (key == "windows1252" || key == "cp1252")
        return TextEncoding::Windows1252;
    return std::nullopt;
}

std::size_t ByteOrderMark(std::string_view bytes, TextEncoding* encoding) {
    // Windows-1252 must stay out of this list: its mark is empty and would match any input. When
    // nothing matches, *encoding is left as it was.
    for (const TextEncoding candidate :
         {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        const std::string_view mark = ByteOrderMarkOf(candidate);
        if (bytes.substr(0, mark.size()) == mark) {
            if (encoding)
                *encoding = candidate;
            return mark.size();
        }
    }
    return 0;
}

std::string_view ByteOrderMarkOf(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "\xEF\xBB\xBF";
        case TextEncoding::Utf16Le:
            return "\xFF\xFE";
        case TextEncoding::Utf16Be:
            return "\xFE\xFF";
        case TextEncoding::Windows1252:
            break;
    }
    return {};
}

void CUtf8Check::Feed(const char* data, std::size_t size) {
    if (!StillValid)
        return;
    std::size_t i = 0;
    // First the sequence the last piece cut off, completed from this one.
    while (PendingLength > 0 && i < size) {
        // Adds one byte at a time, so a completed sequence always ends exactly at the last byte
        // added. After E2 in one piece, 82 still gives -1 and AC completes it.
        Pending[PendingLength++] = static_cast<unsigned char>(data[i++]);
        const int length = SequenceAt(Pending, PendingLength);
        if (length == 0) {
            StillValid = false;
            return;
        }
        if (length > 0)
            PendingLength = 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    while (i < size) {
        // Passes eight ASCII bytes in one step. This is sound only because i stands at the start
        // of a character here.
        if (size - i >= 8 && WordIsAscii(data + i)) {
            i += 8;
            continue;
        }
        const int length = SequenceAt(p + i, size - i);
        if (length == 0) {
            StillValid = false;
            return;
        }
        // The piece ends inside a character. Its one to three bytes are kept for the next Feed;
        // nothing is pending at this point, so nothing is overwritten.
        if (length < 0) {
            PendingLength = size - i;
            std::memcpy(Pending, p + i, PendingLength);
            return;
        }
        i += static_cast<std::size_t>(length);
    }
}

bool IsUtf8(std::string_view text) {
    CUtf8Check check;
    check.Feed(text.data(), text.size());
    return check.Valid();
}

TextEncoding DetectTextEncoding(std::string_view bytes) {
    TextEncoding marked = TextEncoding::Utf8;
    // UTF-16 marks must be looked at first, as FF and FE never occur in UTF-8 and the text would
    // pass for Windows-1252. A UTF-8 mark alone does not decide: the rest must be valid too.
    if (ByteOrderMark(bytes, &marked) > 0 && marked != TextEncoding::Utf8)
        return marked;
    return IsUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

// A byte order mark in bytes comes out as U+FEFF; a caller who does not want it cuts off the
// length ByteOrderMark returns.
std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8: {
            if (IsUtf8(bytes))
                return std::string(bytes);
            std::string out;
            out.reserve(bytes.size() + 8);
            ForEachCodePoint(bytes, [&out](char32_t point) { AppendUtf8(point, out); });
            return out;
        }
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return DecodeUtf16(bytes, encoding == TextEncoding::Utf16Be);
        case TextEncoding::Windows1252:
            break;
    }
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // From 0xA0 up, byte and code point are equal: 0xE9 is U+00E9. Only 0x80 to 0x9F need the
        // table, where 0x80 gives U+20AC.
        if (byte < 0x80)
            out += c;
        else
            AppendUtf8(byte < 0xA0 ? kWindows1252High[byte - 0x80] : char32_t{byte}, out);
    }
    return out;
}

bool EncodeText(std::string_view utf8, TextEncoding encoding, std::string& out) {
    // Cleared before utf8 is read, so utf8 must not be a view into out.
    out.clear();
    switch (encoding) {
        case TextEncoding::Utf8:
            // Decoding UTF-8 to UTF-8 replaces faults, so the output is valid even when the input
            // is not.
            out = DecodeText(utf8, TextEncoding::Utf8);
            return true;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: {
            const bool big = encoding == TextEncoding::Utf16Be;
            out.reserve(utf8.size() * 2);
            ForEachCodePoint(utf8, [&](char32_t point) {
                if (point < 0x10000) {
                    AppendUtf16Unit(static_cast<char16_t>(point), big, out);
                    return;
                }
                // Splits into a surrogate pair: 0x1F600 leaves 0xF600, whose top ten bits give
                // D83D and low ten bits DE00.
                point -= 0x10000;
                AppendUtf16Unit(static_cast<char16_t>(0xD800 + (point >> 10)), big, out);
                AppendUtf16Unit(static_cast<char16_t>(0xDC00 + (point & 0x3FF)), big, out);
            });
            return true;
        }
        case TextEncoding::Windows1252:
            break;
    }
    // A character without a place is left out and the rest is still written, so false means out is
    // incomplete. Faulty input also ends in false, since U+FFFD has no place in the table.
    bool fits = true;
    out.reserve(utf8.size());
    ForEachCodePoint(utf8, [&](char32_t point) {
        if (point < 0x80 || (point >= 0xA0 && point <= 0xFF)) {
            out += static_cast<char>(point);
            return;
        }
        const char16_t* const end = std::end(kWindows1252High);
        // Searches the table backwards, from character to byte: U+20AC is at index 0 and becomes
        // 0x80, U+0178 at index 31 becomes 0x9F.
        const char16_t* at = std::find(std::begin(kWindows1252High), end, point);
        if (at == end)
            fits = false;
        else
            out += static_cast<char>(0x80 + (at - std::begin(kWindows1252High)));
    });
    return fits;
}
