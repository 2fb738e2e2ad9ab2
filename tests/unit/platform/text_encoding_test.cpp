// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/TextEncoding.h"

namespace {

// A list is checked a block at a time: a sequence cut by a block's end is judged whole.
TEST(TextEncoding, Utf8CheckInPiecesAgreesWithTheWholeText) {
    const std::string texts[] = {
        "Gr\xc3\xbc\xc3\x9f"
        "e \xe2\x82\xac \xf0\x9f\x98\x80 plain ascii text",
        "cut at the end \xe2\x82",
        "Gr\xfc\xdf"
        "e",                 // Windows-1252
        "\xed\xa0\x80",      // a surrogate
        "\xf0\x8f\xbf\xbf",  // overlong
    };
    for (const std::string& text : texts) {
        const bool whole = IsUtf8(text);
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            for (std::size_t second = cut; second <= text.size(); ++second) {
                CUtf8Check check;
                check.Feed(text.data(), cut);
                check.Feed(text.data() + cut, second - cut);
                check.Feed(text.data() + second, text.size() - second);
                EXPECT_EQ(check.Valid(), whole) << text << " cut at " << cut << ", " << second;
            }
        }
    }
}

TEST(TextEncoding, DecodesWhatEachEncodingHolds) {
    struct CDecodeCase {
        const char* What;
        std::string Bytes;
        TextEncoding Encoding;
        std::string Utf8;
    };
    const CDecodeCase cases[] = {
        {"Windows-1252 quotes, dash, euro", "\x93x\x94 \x96 \x80", TextEncoding::Windows1252,
         "\xe2\x80\x9cx\xe2\x80\x9d \xe2\x80\x93 \xe2\x82\xac"},
        {"Windows-1252's undefined 0x81", "\x81", TextEncoding::Windows1252, "\xc2\x81"},
        {"UTF-16 LE with a surrogate pair", std::string("A\0\x3d\xd8\x00\xde", 6),
         TextEncoding::Utf16Le, "A\xf0\x9f\x98\x80"},
        {"UTF-16 BE", std::string("\0\xfc\0\n", 4), TextEncoding::Utf16Be, "\xc3\xbc\n"},
        {"UTF-16 lone surrogate and an odd last byte", std::string("\x00\xd8x", 3),
         TextEncoding::Utf16Le, "\xef\xbf\xbd\xef\xbf\xbd"},
        {"invalid UTF-8 chosen as UTF-8",
         "a\xff"
         "b",
         TextEncoding::Utf8,
         "a\xef\xbf\xbd"
         "b"},
    };
    for (const CDecodeCase& c : cases)
        EXPECT_EQ(DecodeText(c.Bytes, c.Encoding), c.Utf8) << c.What;
}

TEST(TextEncoding, DetectsByMarkThenByValidity) {
    EXPECT_EQ(DetectTextEncoding("\xff\xfeN\0"), TextEncoding::Utf16Le);
    EXPECT_EQ(DetectTextEncoding("\xfe\xff\0N"), TextEncoding::Utf16Be);
    EXPECT_EQ(DetectTextEncoding("\xef\xbb\xbfGr\xc3\xbc\xc3\x9f"), TextEncoding::Utf8);
    EXPECT_EQ(DetectTextEncoding("plain"), TextEncoding::Utf8);
    EXPECT_EQ(DetectTextEncoding("Gr\xc3\xbc\xc3\x9f und Gr\xfc\xdf"), TextEncoding::Windows1252);
}

TEST(TextEncoding, Windows1252RefusesWhatItCannotHold) {
    std::string out;
    EXPECT_TRUE(EncodeText("\xe2\x82\xac \xc3\xbc \xc5\xb8", TextEncoding::Windows1252, out));
    EXPECT_EQ(out, "\x80 \xfc \x9f");
    EXPECT_FALSE(EncodeText("\xe2\x86\x92", TextEncoding::Windows1252, out));  // an arrow
    EXPECT_TRUE(EncodeText("\xf0\x9f\x98\x80", TextEncoding::Utf16Be, out));
    EXPECT_EQ(out, std::string("\xd8\x3d\xde\x00", 4));
}

}  // namespace
