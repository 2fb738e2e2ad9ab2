// SPDX-License-Identifier: GPL-3.0-or-later
// The outbox: one file per message, named by sequence and record, line ends made CR LF.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mail/OutboxTransport.h"
#include "support/TestFrontEnd.h"

namespace {

TEST(OutboxLineEndsTest, EveryLineEndBecomesCrLf) {
    const struct {
        std::string In, Out;
    } cases[] = {
        {"a\r\nb", "a\r\nb"},       {"a\nb\n", "a\r\nb\r\n"}, {"a\rb", "a\r\nb"},
        {"a\r\r\nb", "a\r\n\r\nb"}, {"\n.\n", "\r\n.\r\n"},   {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithCrLfLineEnds(c.In), c.Out) << c.In;
}

// A file holds what a server keeps: SMTP ends the last line before its end of data.
TEST(OutboxLineEndsTest, TheLastLineIsEndedAsOnTheWire) {
    const struct {
        std::string In, Out;
    } cases[] = {{"a\r\nb", "a\r\nb\r\n"}, {"a\n", "a\r\n"}, {"a\r", "a\r\n"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(AsReceived(c.In), c.Out) << c.In;
}

TEST(OutboxTransportTest, FilesAreNumberedOnAfterThoseAlreadyThere) {
    CTempDir dir;
    dir.Write("out/0007-3.eml", "earlier");
    dir.Write("out/notes.txt", "not a message");
    int record = 12;
    COutboxTransport outbox(dir.File("out"), [&record] { return record; });
    ASSERT_EQ(outbox.Connect("ignored").Number, 0);
    EXPECT_FALSE(outbox.Supports8BitMime());
    ASSERT_EQ(outbox.SendMail("ann@example.com", "me@example.com", "To: ann\nbody").Number, 0);
    record = 15;
    ASSERT_EQ(outbox.SendMail("bob@example.com", "me@example.com", "second").Number, 0);
    EXPECT_EQ(CTempDir::Read(dir.File("out/0008-12.eml")), "To: ann\r\nbody\r\n");
    EXPECT_EQ(CTempDir::Read(dir.File("out/0009-15.eml")), "second\r\n");
    EXPECT_EQ(CTempDir::Read(dir.File("out/0007-3.eml")), "earlier");
}

TEST(OutboxTransportTest, AddressesThatCouldBreakAHeaderAreRefused) {
    CTempDir dir;
    COutboxTransport outbox(dir.File("out"), [] { return 0; });
    ASSERT_EQ(outbox.Connect("").Number, 0);
    const CResult refused = outbox.SendMail("ann@example.com\r\nBcc: x@y.z", "me@example.com", "t");
    EXPECT_NE(refused.Number, 0);
    EXPECT_TRUE(refused.RecipientRefused);
    EXPECT_NE(outbox.SendMail(std::string("ann@example.com\0x", 17), "me@example.com", "t").Number,
              0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("out")));
}

TEST(OutboxTransportTest, FolderThatCannotBeMadeFailsTheConnection) {
    CTempDir dir;
    dir.Write("blocker", "a file");
    COutboxTransport outbox(dir.File("blocker/out"), [] { return 0; });
    const CResult connected = outbox.Connect("");
    EXPECT_NE(connected.Number, 0);
    EXPECT_NE(EnglishText(connected.Sentence).find("blocker/out"), std::string::npos);
}

}  // namespace

namespace {

// Files are written side by side, but each message is settled in the order handed over, with
// its own file's fate; none appears half-written or leaves a temporary file behind.
TEST(OutboxTransportTest, MessagesHandedOverTogetherSettleInOrderEachWithItsFile) {
    CTempDir dir;
    COutboxTransport outbox(dir.File("out"), nullptr);
    ASSERT_EQ(outbox.Connect("").Number, 0);
    ASSERT_GT(outbox.PipelineDepth(), 1);
    // The name the second message gets is taken once the folder is counted.
    std::filesystem::create_directories(dir.File("out/0002-1.eml"));
    for (int i = 0; i < 40; ++i)
        outbox.Submit(CMailItem{"r" + std::to_string(i) + "@example.com",
                                "me@example.com",
                                "To: r" + std::to_string(i) + "\nline\n",
                                {},
                                i});
    EXPECT_EQ(outbox.Unsettled(), 40);
    for (int i = 0; i < 40; ++i) {
        const CMailOutcome outcome = outbox.SettleOldest();
        if (i == 1) {
            EXPECT_EQ(outcome.Result.Kind, ErrorKind::LocalFile);
            EXPECT_NE(EnglishText(outcome.Result.Sentence).find("0002-1.eml"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(outcome.Result.Ok()) << i << outcome.Result.Sentence;
        char name[32];
        std::snprintf(name, sizeof name, "out/%04d-%d.eml", i + 1, i);
        EXPECT_EQ(CTempDir::Read(dir.File(name)), "To: r" + std::to_string(i) + "\r\nline\r\n")
            << name;
    }
    outbox.Close();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("out"))) {
        EXPECT_EQ(entry.path().extension(), ".eml") << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 40);
}

}  // namespace
