// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail/SmtpReply.h"
#include "mail/SmtpSession.h"

namespace {

using Result = CSmtpReplyReader::Result;

struct ReplyCase {
    const char* name;
    std::vector<std::string> pieces;  // fed one after the other
    Result result;
    int code;
    std::vector<std::string> lines;
    size_t leftOver;
};

class SmtpReplyReaderTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(SmtpReplyReaderTest, ReadsOneWholeReply) {
    const ReplyCase& c = GetParam();
    CSmtpReplyReader reader;
    CSmtpReply reply;
    Result result = Result::NeedMore;
    for (const std::string& piece : c.pieces) {
        reader.Append(piece);
        result = reader.Next(reply);
        if (result != Result::NeedMore)
            break;
    }
    ASSERT_EQ(result, c.result);
    if (result != Result::Complete)
        return;
    EXPECT_EQ(reply.Code, c.code);
    EXPECT_EQ(reply.Lines, c.lines);
    EXPECT_EQ(reader.BufferedBytes(), c.leftOver);
}

const std::string kLongLine(CSmtpReplyReader::kMaxLineLength + 10, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpReplyReaderTest,
    ::testing::Values(
        ReplyCase{"single", {"250 OK\r\n"}, Result::Complete, 250, {"OK"}, 0},
        ReplyCase{"bare_code", {"250\r\n"}, Result::Complete, 250, {""}, 0},
        ReplyCase{"code_and_space", {"354 \r\n"}, Result::Complete, 354, {""}, 0},
        ReplyCase{"bare_lf", {"221 Bye\n"}, Result::Complete, 221, {"Bye"}, 0},
        ReplyCase{"multi_line",
                  {"250-fake.test\r\n250-PIPELINING\r\n250 8BITMIME\r\n"},
                  Result::Complete,
                  250,
                  {"fake.test", "PIPELINING", "8BITMIME"},
                  0},
        ReplyCase{"multi_line_with_bare_dash_line",
                  {"250-first\r\n250-\r\n250 last\r\n"},
                  Result::Complete,
                  250,
                  {"first", "", "last"},
                  0},
        ReplyCase{
            "split_inside_code", {"2", "5", "0 OK\r", "\n"}, Result::Complete, 250, {"OK"}, 0},
        ReplyCase{"split_between_lines",
                  {"250-a\r\n", "250-b\r\n", "250 c\r\n"},
                  Result::Complete,
                  250,
                  {"a", "b", "c"},
                  0},
        ReplyCase{"two_in_one_read", {"250 OK\r\n354 Go\r\n"}, Result::Complete, 250, {"OK"}, 8},
        ReplyCase{"unfinished", {"250-a\r\n250 b"}, Result::NeedMore, 0, {}, 0},
        ReplyCase{"not_a_code", {"hello\r\n"}, Result::Malformed, 0, {}, 0},
        ReplyCase{"code_out_of_range", {"650 no\r\n"}, Result::Malformed, 0, {}, 0},
        ReplyCase{"bad_separator", {"250:OK\r\n"}, Result::Malformed, 0, {}, 0},
        ReplyCase{"codes_differ", {"250-a\r\n550 b\r\n"}, Result::Malformed, 0, {}, 0},
        ReplyCase{"line_too_long_unfinished", {"250 " + kLongLine}, Result::Malformed, 0, {}, 0},
        ReplyCase{"line_too_long", {"250 " + kLongLine + "\r\n"}, Result::Malformed, 0, {}, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SmtpReplyReader, EndlessMultiLineReplyIsRefused) {
    CSmtpReplyReader reader;
    CSmtpReply reply;
    Result result = Result::NeedMore;
    for (int i = 0; i < 10000 && result == Result::NeedMore; ++i) {
        reader.Append("250-padding padding padding padding\r\n");
        result = reader.Next(reply);
    }
    EXPECT_EQ(result, Result::Malformed);
}

TEST(SmtpReplyReader, HandsOutQueuedRepliesInOrder) {
    CSmtpReplyReader reader;
    reader.Append("250 sender ok\r\n550-no such\r\n550 user\r\n354 go");
    CSmtpReply reply;
    ASSERT_EQ(reader.Next(reply), Result::Complete);
    EXPECT_EQ(reply.Code, 250);
    ASSERT_EQ(reader.Next(reply), Result::Complete);
    EXPECT_EQ(reply.Code, 550);
    EXPECT_EQ(reply.Text(), "550 no such\nuser");
    EXPECT_EQ(reader.Next(reply), Result::NeedMore);
    reader.Append("\r\n");
    ASSERT_EQ(reader.Next(reply), Result::Complete);
    EXPECT_EQ(reply.Code, 354);
}

TEST(SmtpEhloReply, ReadsTheKeywordsItUses) {
    CSmtpReply reply{250,
                     {"mail.example.org Hello", "pipelining", "SIZE 35882577", "8BITMIME",
                      "AUTH LOGIN plain XOAUTH2", "STARTTLS", "ENHANCEDSTATUSCODES"}};
    CSmtpCapabilities caps = ParseEhloReply(reply);
    EXPECT_TRUE(caps.Pipelining);
    EXPECT_TRUE(caps.EightBitMime);
    EXPECT_TRUE(caps.StartTls);
    EXPECT_EQ(caps.MaxSize, 35882577u);
    EXPECT_TRUE(caps.OffersAuth("PLAIN"));
    EXPECT_TRUE(caps.OffersAuth("LOGIN"));
    EXPECT_FALSE(caps.OffersAuth("CRAM-MD5"));
}

TEST(SmtpEhloReply, GreetingLineIsNoKeywordAndOldAuthFormCounts) {
    CSmtpReply reply{250, {"PIPELINING STARTTLS 8BITMIME", "AUTH=LOGIN"}};
    CSmtpCapabilities caps = ParseEhloReply(reply);
    EXPECT_FALSE(caps.Pipelining);
    EXPECT_FALSE(caps.StartTls);
    EXPECT_FALSE(caps.EightBitMime);
    EXPECT_TRUE(caps.OffersAuth("LOGIN"));
}

struct DataCase {
    const char* name;
    std::string text;
    std::string sent;
};

class SmtpDataBlockTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(SmtpDataBlockTest, StuffsAndNormalises) {
    EXPECT_EQ(EncodeDataBlock(GetParam().text), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpDataBlockTest,
    ::testing::Values(DataCase{"empty", "", ".\r\n"},
                      DataCase{"plain", "Hello\r\n", "Hello\r\n.\r\n"},
                      DataCase{"no_final_line_end", "Hello", "Hello\r\n.\r\n"},
                      DataCase{"lone_period_line", "a\r\n.\r\nb\r\n", "a\r\n..\r\nb\r\n.\r\n"},
                      DataCase{"period_first_line", ".hidden\r\n", "..hidden\r\n.\r\n"},
                      DataCase{"period_inside_line", "a.b\r\n", "a.b\r\n.\r\n"},
                      DataCase{"bare_lf", "a\nb\n", "a\r\nb\r\n.\r\n"},
                      DataCase{"bare_cr", "a\rb\r", "a\r\nb\r\n.\r\n"},
                      DataCase{"bare_lf_then_period", "a\n.\nb", "a\r\n..\r\nb\r\n.\r\n"},
                      DataCase{"bare_cr_then_period", "a\r.\r\n", "a\r\n..\r\n.\r\n"},
                      DataCase{"cr_cr_lf", "a\r\r\nb", "a\r\n\r\nb\r\n.\r\n"},
                      DataCase{"only_period", ".", "..\r\n.\r\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
