// SPDX-License-Identifier: GPL-3.0-or-later
// The readers that keep each value short read every record as the whole-record readers do, in
// any pieces, and keep the first bytes of a value that is too long.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ValueLimit.h"
#include "project/CsvRecord.h"
#include "project/CsvRecordStream.h"
#include "project/ListRules.h"

namespace {

using Strings = std::vector<std::string>;

// Builds the expected result from a whole-record reader's values: each is cut to its first kept
// bytes, and shorter ones stay as they are. The cut counts bytes and may split a character.
Strings Kept(Strings values, std::size_t kept) {
    for (std::string& value : values)
        if (value.size() > kept)
            value.resize(kept);
    return values;
}

const char* const kCsvRecords[] = {
    "a,b,c\r\n",
    "\"a,b\",\"say \"\"hi\"\"\",c\n",
    "\"line\r\nbreak\",\"lone\rreturn\",x",
    "\"stray\"quote,\"x\"y\"z\",end\r\n",
    "unquoted \"inner\" quotes,,\n",
    "\"never closed,\r\nand on",
    "a,\r\n",
    ",",
    "\"\",\"\"\"\"\n",
    "\"cr at end\r\",z\r\nnext,record\r\n",
    "\r\n",
};

TEST(ValueStreamTest, CsvRecordsInPiecesReadAsWholeOnes) {
    for (const char* record : kCsvRecords) {
        const std::string text = record;
        // The whole-record reader sets the expectation, so the test demands agreement between the
        // two readers and states no parsing rules of its own.
        const Strings whole = ParseCsvRecord(text, ',');
        // Pieces of one byte split every CR LF pair and every doubled quote between two calls, so
        // the stream has to carry its state across them.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
            for (const std::size_t kept : {std::size_t{2}, kKeepAllValue}) {
                SCOPED_TRACE(text + " in pieces of " + std::to_string(piece) + ", kept " +
                             std::to_string(kept));
                CCsvRecordStream stream(',', kept);
                // Feeding stops as soon as Feed returns false, as one of the texts has another
                // record after the first. The last piece may be shorter, since substr stops at the
                // end of the text.
                for (std::size_t at = 0; at < text.size(); at += piece)
                    if (!stream.Feed(std::string_view(text).substr(at, piece)))
                        break;
                EXPECT_EQ(stream.Finish(), Kept(whole, kept));
            }
        }
    }
}

TEST(ValueStreamTest, ListLinesInPiecesSplitAsWholeOnes) {
    const char* const lines[] = {
        "a\tb\tc", "\"quoted\"\t\"\"\t\"\t\"x",
        "x\t",     "",
        "a,b,c",   "\"q,q\"x,y",
        "\"open",  "a,",
        ",,",      "\"\",z",
    };
    for (const int type : {ListTypeTab, ListTypeComma}) {
        for (const char* line : lines) {
            // Whether a line feed ended the line is told to the splitter only in Finish, after all
            // pieces, while SplitListLine gets it along with the text.
            for (const bool lineFeed : {true, false}) {
                const std::string text = line;
                const Strings whole = SplitListLine(text, type, lineFeed);
                for (const std::size_t piece : {std::size_t{1}, std::size_t{3}}) {
                    SCOPED_TRACE(text + " type " + std::to_string(type) + " pieces " +
                                 std::to_string(piece));
                    CListLineSplitter splitter(type, 2);
                    for (std::size_t at = 0; at < text.size(); at += piece)
                        splitter.Feed(std::string_view(text).substr(at, piece));
                    EXPECT_EQ(splitter.Finish(lineFeed), Kept(whole, 2));
                }
            }
        }
    }
}

// Under, at and over the limit, with a character across the cut: a value over it ends with
// the mark after whole characters and stays over, however often it is marked.
TEST(ValueStreamTest, AValueOverTheLimitIsCutAtAWholeCharacterAndMarked) {
    // Three bytes in UTF-8, so a cut can fall inside it.
    const std::string euro = "\xE2\x82\xAC";
    const struct {
        std::string Value;
        std::string Marked;
    } cases[] = {
        {"abcd", "abcd"},
        {"abcde", "abcde"},
        {"abcdef", "abcdef" + std::string(kValueCutMark)},
        {"abcdefghij", "abcdef" + std::string(kValueCutMark)},
        {"abcd" + euro + "xyz", "abcd" + std::string(kValueCutMark)},
        {"abcde" + euro, "abcde" + std::string(kValueCutMark)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        std::string value = c.Value;
        // With a limit of 5, up to 6 bytes stay before the mark, which keeps the value over the
        // limit. In "abcd" plus the euro sign the character fills bytes 5 to 7 and does not fit in
        // 6, so it goes entirely and "abcd" remains.
        MarkValueOverLimit(value, 5);
        EXPECT_EQ(value, c.Marked);
        // The value is already marked here, yet must give the answer that the original length
        // gives.
        EXPECT_EQ(ValueOverLimit(value, 5), c.Value.size() > 5);
        // Marking again must change nothing: no second mark and no further cut.
        MarkValueOverLimit(value, 5);
        EXPECT_EQ(value, c.Marked);
    }
}

}  // namespace
