// SPDX-License-Identifier: GPL-3.0-or-later
#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "message/TextCharset.h"

namespace {

// GLib's validator is the reference; it refuses NUL, so the inputs hold none.
bool GLibValid(const std::string& text) {
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

TEST(IsValidUtf8, AgreesWithGLib) {
    const std::string cases[] = {
        "plain ascii, longer than eight bytes",
        "\xc3\xa4",
        "Gr\xc3\xbc\xc3\x9f"
        "e an alle \xe2\x80\x93 ok",
        "\xc0\xaf",              // overlong "/"
        "\xe0\x80\xaf",          // overlong, three bytes
        "\xf0\x80\x80\xaf",      // overlong, four bytes
        "\xed\xa0\x80",          // surrogate
        "\xf4\x8f\xbf\xbf",      // U+10FFFF
        "\xf4\x90\x80\x80",      // above U+10FFFF
        "\xf8\x88\x80\x80\x80",  // five bytes
        "\xef\xbf\xbe",          // a noncharacter is still valid
        "ascii then cut \xe2\x82",
        "\x80 lone continuation",
        "Gr\xfc\xdf"
        "e",             // windows-1252
        "12345678\xc3",  // cut right after a word of ASCII
    };
    for (const std::string& text : cases)
        EXPECT_EQ(IsValidUtf8(text), GLibValid(text)) << text;
    EXPECT_TRUE(IsValidUtf8(std::string("a\0\xc3\xa4", 4)));  // NUL bytes are allowed
}

TEST(IsValidUtf8, AgreesWithGLibOnEveryShortSequence) {
    // Every two- and three-byte sequence after an ASCII prefix, and every four-byte lead with
    // each second byte.
    std::string text = "prefix: ";
    const std::size_t at = text.size();
    for (int a = 1; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            text.resize(at);
            text += static_cast<char>(a);
            text += static_cast<char>(b);
            ASSERT_EQ(IsValidUtf8(text), GLibValid(text)) << a << " " << b;
            if (a < 0xe0)
                continue;
            for (int c = 1; c < 256; ++c) {
                text.resize(at + 2);
                text += static_cast<char>(c);
                if (a >= 0xf0)
                    text += '\x80';
                ASSERT_EQ(IsValidUtf8(text), GLibValid(text)) << a << " " << b << " " << c;
            }
        }
    }
}

}  // namespace
