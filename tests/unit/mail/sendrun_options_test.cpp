// SPDX-License-Identifier: GPL-3.0-or-later
// The send run's options: the limit, the report, the question about placeholders that name
// no field, read-only documents (dry runs), copy recipients in the envelope.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeSmtpServer.h"
#include "SendRunFixture.h"
#include "SmtpTestSupport.h"
#include "mail/SendReport.h"
#include "mail/SmtpSession.h"
#include "project/RecordStatus.h"

namespace {

const std::vector<std::string> kFive = {"r0@example.com", "r1@example.com", "bad", "r3@example.com",
                                        "r4@example.com"};

class SendRunOptionsTest : public SendRunTest {
protected:
    CSendReport Report;
    void SetUp() override {
        SendRunTest::SetUp();
        Context.Report = &Report;
    }
};

TEST_F(SendRunOptionsTest, LimitStopsAtTheNextRecordToSendAndTheNextRunGoesOn) {
    OpenProject(kFive);
    Context.Limit = 2;
    EXPECT_EQ(Run(), SendEnding::LimitReached);
    EXPECT_EQ(Recipients(), (std::vector<std::string>{"r0@example.com", "r1@example.com"}));
    // The bad address after them is settled; the record that would go next is left open.
    EXPECT_EQ(Statuses(),
              (std::vector<int>{StatusSent, StatusSent, StatusBadAddress, StatusNone, StatusNone}));
    EXPECT_EQ(LastIndexSentOnDisk(), 3);
    EXPECT_EQ(Report.Sent, 2);
    EXPECT_EQ(Report.BadAddress, 1);
    EXPECT_EQ(Report.Left, 2);

    // Continued: the progress counts on from the records before the resume index.
    Prompt.Answers = {MessageAnswer::No};
    Window.StatusTexts.clear();
    EXPECT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(Recipients().back(), "r4@example.com");
    EXPECT_EQ(Script.Calls.size(), 4u);
    EXPECT_EQ(Window.StatusTexts[Window.StatusTexts.size() - 3], "Sending 4 of 5");
    EXPECT_EQ(Window.StatusTexts[Window.StatusTexts.size() - 2], "Sending 5 of 5");
    EXPECT_EQ(Report.Start, 3);
    EXPECT_EQ(Report.Sent, 2);
    EXPECT_EQ(Report.Left, 0);
    EXPECT_EQ(LastIndexSentOnDisk(), 0);
}

TEST_F(SendRunOptionsTest, LimitHoldsWhenEnvelopesArePipelined) {
    CFakeSmtpServer server;
    Window.Config.SMTPServer = "127.0.0.1";
    Context.MakeTransport = [&server](const CSettings&, const std::string&) {
        return std::make_unique<CSmtpSession>(TestOptions(server.Port()));
    };
    OpenProject({"r0@example.com", "r1@example.com", "r2@example.com", "r3@example.com"});
    Context.Limit = 3;
    EXPECT_EQ(Run(), SendEnding::LimitReached);
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("MAIL"), 3);
    EXPECT_EQ(server.Messages().size(), 3u);
    EXPECT_EQ(Statuses(), (std::vector<int>{StatusSent, StatusSent, StatusSent, StatusNone}));
    EXPECT_EQ(LastIndexSentOnDisk(), 3);
}

TEST_F(SendRunOptionsTest, ReportOfAPausedRun) {
    OpenProject(kFive);
    Script.DuringSend = [this](int call, const std::string&) {
        if (call == 1)
            Control.Pause();
    };
    EXPECT_EQ(Run(), SendEnding::Paused);
    EXPECT_EQ(Report.Sent, 2);
    EXPECT_EQ(Report.BadAddress, 1);
    EXPECT_EQ(Report.Paused, 1);
    EXPECT_EQ(Report.Left, 1);
    EXPECT_EQ(Report.Stop, 3);
    Report.Elapsed = std::chrono::milliseconds(4250);
    EXPECT_EQ(EnglishText(SendReportLine(Report)),
              "Paused: 2 sent, 1 bad address, 1 paused, 1 left, 4.2 s");
}

TEST(SendReportTest, ElapsedTimeAsAPersonReadsIt) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0.0 s"},    {999, "0.9 s"},   {59999, "59.9 s"},
        {60000, "1:00"}, {125000, "2:05"}, {3723000, "1:02:03"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(ElapsedText(std::chrono::milliseconds(ms)), text);
}

TEST_F(SendRunOptionsTest, UnknownPlaceholdersAreAskedAboutBeforeAnythingIsDone) {
    OpenProject(kFive, 0, "Dear [[Nmae]], your [[First]] and [[Titel]]");
    const std::string statusBefore = StatusFileOnDisk();
    Prompt.Answers = {MessageAnswer::No};
    EXPECT_EQ(Run(), SendEnding::NotConfirmed);
    ASSERT_EQ(Prompt.Shown.size(), 1u);
    EXPECT_EQ(Prompt.Shown[0].second, MessageStyle::YesNoQuestionDefaultNo);
    EXPECT_NE(Prompt.Shown[0].first.find("[[Nmae]], [[Titel]]"), std::string::npos)
        << Prompt.Shown[0].first;
    EXPECT_EQ(Script.Transports, 0);
    EXPECT_EQ(StatusFileOnDisk(), statusBefore);
    EXPECT_EQ(Log(), "");

    Prompt.Answers = {MessageAnswer::Yes};
    EXPECT_EQ(Run(), SendEnding::Complete);
    EXPECT_NE(Script.Calls[0].Text.find("Dear [[Nmae]], your Name0 and [[Titel]]"),
              std::string::npos);

    // A front end may answer it itself, with the names.
    std::vector<std::string> asked;
    Context.ConfirmUnknownPlaceholders = [&asked](const std::vector<std::string>& names) {
        asked = names;
        return false;
    };
    EXPECT_EQ(Run(), SendEnding::NotConfirmed);
    EXPECT_EQ(asked, (std::vector<std::string>{"Nmae", "Titel"}));
}

TEST_F(SendRunOptionsTest, ReadOnlyDocumentSendsButRecordsNothingOnDisk) {
    OpenProject(kFive, 3);
    Doc.SetRecordStatus(0, StatusSent);
    ASSERT_TRUE(Doc.WriteStatusFile());
    const std::string statusBefore = StatusFileOnDisk();
    const std::string projectBefore = CTempDir::Read(ProjectPath);
    Doc.SetReadOnly(true);
    Prompt.Answers = {MessageAnswer::Yes};
    EXPECT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(Script.Calls.size(), 4u);
    EXPECT_EQ(StatusFileOnDisk(), statusBefore);
    EXPECT_EQ(CTempDir::Read(ProjectPath), projectBefore);
    EXPECT_EQ(Report.Sent, 4);
    EXPECT_FALSE(Doc.SaveProject(ProjectPath));
    EXPECT_EQ(CTempDir::Read(ProjectPath), projectBefore);
}

TEST_F(SendRunOptionsTest, ChannelWithoutServerNeedsNoSettings) {
    OpenProject(kFive);
    Window.Config.SMTPServer = "";
    Context.ServerNeeded = false;
    EXPECT_EQ(Run(), SendEnding::Complete);
    EXPECT_TRUE(Prompt.Shown.empty());
    EXPECT_EQ(Window.ConfigureRuns, 0);
}

TEST_F(SendRunOptionsTest, CopyRecipientsGoIntoTheEnvelope) {
    OpenProject({"r0@example.com", "r1@example.com"});
    CMessageOptions options;
    options.Cc = "office@example.com";
    options.Bcc = "archive@example.com";
    Doc.SetMessageOptions(options);
    EXPECT_EQ(Run(), SendEnding::Complete);
    ASSERT_EQ(Script.Calls.size(), 2u);
    EXPECT_EQ(Script.Calls[1].Copies,
              (std::vector<std::string>{"office@example.com", "archive@example.com"}));
    EXPECT_EQ(Script.Calls[1].Text.find("archive@"), std::string::npos);

    // A copy address that fails the test makes every record a bad address.
    options.Bcc = "archive";
    Doc.SetMessageOptions(options);
    EXPECT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(Script.Calls.size(), 2u);
    EXPECT_EQ(Statuses(), (std::vector<int>{StatusBadAddress, StatusBadAddress}));
}

}  // namespace
