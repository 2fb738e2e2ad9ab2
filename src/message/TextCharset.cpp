// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/TextCharset.h"

#include <cstdint>

#include "platform/TextEncoding.h"

std::size_t Utf8SequenceLength(const std::string& text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    std::uint32_t minimum;
    std::uint32_t point;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, minimum = 0x80, point = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, minimum = 0x800, point = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, minimum = 0x10000, point = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80)
            return 0;
        point = (point << 6) | (byte(i + k) & 0x3fu);
    }
    if (point < minimum || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
        return 0;
    return length;
}

bool IsValidUtf8(const std::string& text) {
    // Checked here rather than by g_utf8_validate, which refuses NUL bytes and is slow on the
    // mostly-ASCII text of a mail.
    return IsUtf8(text);
}

std::string ToUtf8(const std::string& text) {
    if (IsValidUtf8(text))
        return text;
    return DecodeText(text, TextEncoding::Windows1252);
}
