// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Sha256Fingerprint.h"

#include <cctype>

namespace {

constexpr std::size_t kDigestBytes = 32;

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Needs a character that passed IsHexDigit. For 'f', the upper-case 'F' lies above '9' and gives
// 'F' - 'A' + 10 = 15.
unsigned HexValue(char c) {
    const int upper = std::toupper(static_cast<unsigned char>(c));
    return static_cast<unsigned>(upper <= '9' ? upper - '0' : upper - 'A' + 10);
}

}  // namespace

std::string Sha256FingerprintText(const unsigned char* digest, std::size_t length) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        // The colon goes before every pair but the first, so none trails; a length of 0 gives an
        // empty text.
        if (i)
            text += ':';
        // The high four bits come first: 0x3F gives index 3 and then 15, written "3F".
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

std::optional<std::string> NormaliseSha256Fingerprint(std::string_view text) {
    // Plain, or a colon after every pair but the last: the text's length tells which.
    const bool colons = text.size() == kDigestBytes * 3 - 1;
    if (!colons && text.size() != kDigestBytes * 2)
        return std::nullopt;
    const std::size_t stride = colons ? 3 : 2;
    unsigned char digest[kDigestBytes];
    for (std::size_t i = 0; i < kDigestBytes; ++i) {
        const std::size_t at = i * stride;
        if (!IsHexDigit(text[at]) || !IsHexDigit(text[at + 1]))
            return std::nullopt;
        // The last pair has no colon after it: for i = 31 the pair is at 93 and 94, and index 95
        // would lie past the text.
        if (colons && i + 1 < kDigestBytes && text[at + 2] != ':')
            return std::nullopt;
        // "3f" gives 3 << 4 | 15 = 63. Going through the bytes lets both accepted forms, in either
        // case, come out as one spelling.
        digest[i] = static_cast<unsigned char>(HexValue(text[at]) << 4 | HexValue(text[at + 1]));
    }
    return Sha256FingerprintText(digest, kDigestBytes);
}
