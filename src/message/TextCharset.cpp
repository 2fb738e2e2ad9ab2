#include "message/TextCharset.h"

#include <glib.h>

#include <cstdint>
#include <cstring>

#include "message/MimeLibrary.h"

namespace {

std::string Convert(const std::string& text, const char* from) {
    gsize written = 0;
    GCharPtr converted(g_convert(text.data(), static_cast<gssize>(text.size()), "UTF-8", from,
                                 nullptr, &written, nullptr));
    if (!converted)
        return {};
    return std::string(converted.get(), written);
}

}  // namespace

bool IsValidUtf8(const std::string& text) {
    // Checked here rather than by g_utf8_validate, which refuses NUL bytes and is slow on the
    // mostly-ASCII text of a mail; the rules are the same (no overlong forms, no surrogates,
    // nothing above U+10FFFF).
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int length;
        std::uint32_t min;
        std::uint32_t point;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2, min = 0x80, point = lead & 0x1fu;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3, min = 0x800, point = lead & 0x0fu;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4, min = 0x10000, point = lead & 0x07u;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            point = (point << 6) | (p[i] & 0x3fu);
        }
        if (point < min || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
            return false;
        p += length;
    }
    return true;
}

const char* BodyCharset(const std::string& text) {
    return IsValidUtf8(text) ? "utf-8" : "windows-1252";
}

std::string ToUtf8(const std::string& text) {
    if (IsValidUtf8(text))
        return text;
    std::string converted = Convert(text, "WINDOWS-1252");
    if (converted.empty())
        converted = Convert(text, "ISO-8859-1");
    return converted;
}
