// SPDX-License-Identifier: GPL-3.0-or-later
// Which records a run reaches and what each one becomes.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "SendRunFixture.h"
#include "project/RecordSource.h"
#include "project/RecordStatus.h"

namespace {

const std::vector<std::string> kFive = {"r0@example.com", "r1@example.com", "r2@example.com",
                                        "r3@example.com", "r4@example.com"};

class SendRunRecordsTest : public SendRunTest {
protected:
    // Every record starts as sent by an earlier run.
    void MarkAllSent() {
        for (int i = 0; i < Doc.GetRecordCount(); ++i)
            Doc.SetRecordStatus(i, StatusSent);
    }
};

TEST_F(SendRunRecordsTest, NoResumeIndexAsksNothing) {
    OpenProject(kFive, 0);
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_TRUE(Prompt.Shown.empty());
}

TEST_F(SendRunRecordsTest, RestartQuestionNoContinuesFromTheResumeIndex) {
    OpenProject(kFive, 3);
    MarkAllSent();
    // A paused run stopped at record 3, and had sent record 4 past it (over another
    // connection): the run that continues sends record 3 alone and asks nothing more.
    Doc.SetRecordStatus(3, StatusPaused);
    Script.Results[0] = 10054;  // stop at the first mail to see what was reset
    Prompt.Answers = {MessageAnswer::No};

    EXPECT_EQ(Run(), SendEnding::DeliveryFailed);
    ASSERT_EQ(Prompt.Shown.size(), 1u);
    EXPECT_EQ(Prompt.Shown[0].first, EnglishWording(TextId::RestartQuestion));
    EXPECT_EQ(Prompt.Shown[0].second, MessageStyle::YesNoQuestionDefaultNo);
    EXPECT_EQ(Recipients(), std::vector<std::string>{"r3@example.com"});
    EXPECT_EQ(Statuses(),
              (std::vector<int>{StatusSent, StatusSent, StatusSent, StatusNone, StatusSent}));
    // The counter goes on from the selected records before the resume index, so it reaches
    // the total, every selected record, at the end of the list.
    EXPECT_EQ(Window.LastStatus(), "Sending 4 of 5 - Error 10054");
    EXPECT_NE(std::find(Window.StatusTexts.begin(), Window.StatusTexts.end(), "Sending 4 of 5"),
              Window.StatusTexts.end());
    EXPECT_EQ(std::find(Window.StatusTexts.begin(), Window.StatusTexts.end(), "Sending 1 of 5"),
              Window.StatusTexts.end());
}

TEST_F(SendRunRecordsTest, RestartQuestionYesStartsFromTheBeginning) {
    OpenProject(kFive, 3);
    MarkAllSent();
    Prompt.Answers = {MessageAnswer::Yes};
    EXPECT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(Recipients(), kFive);
    EXPECT_EQ(Doc.GetResumeIndex(), 0);
}

TEST_F(SendRunRecordsTest, UnselectedRecordsAreNeitherCountedNorSent) {
    OpenProject(kFive, 0);
    MarkAllSent();
    Doc.ToggleSelected(1);
    Doc.ToggleSelected(3);
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(Recipients(),
              (std::vector<std::string>{"r0@example.com", "r2@example.com", "r4@example.com"}));
    // Their status is reset all the same, as they lie after the start index.
    EXPECT_EQ(Statuses(),
              (std::vector<int>{StatusSent, StatusNone, StatusSent, StatusNone, StatusSent}));
    EXPECT_EQ(Window.StatusTexts[Window.StatusTexts.size() - 2], "Sending 3 of 3");
    EXPECT_EQ(Log().find("r1@"), std::string::npos);
}

TEST_F(SendRunRecordsTest, StaleZeroSelectedCountIsRecounted) {
    OpenProject(kFive, 0);
    Doc.UpdateSelectedCount(0);  // a stale count
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(Doc.GetSelectedCount(), 5);
    EXPECT_EQ(Window.StatusTexts[Window.StatusTexts.size() - 2], "Sending 5 of 5");
}

TEST_F(SendRunRecordsTest, NothingSelectedEndsCompleteWithAnEmptyLog) {
    OpenProject(kFive, 0);
    Doc.UnselectAll();
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_TRUE(Script.Calls.empty());
    EXPECT_EQ(Window.LastStatus(), "Complete");
    EXPECT_EQ(Log(), "\n" + std::string(51, '-') + "\nStart Send at " + CtimeText(kFixedTime) +
                         "\nSend Complete at " + CtimeText(kFixedTime) + "\n\n");
}

TEST_F(SendRunRecordsTest, BadAddressesAreMarkedAndNeverSent) {
    const std::vector<std::string> bad = {
        "a@b.",                              // 4 characters
        " ann@example.com",                  // leading space
        "_ann@example.com",                  // leading underscore
        "ann @example.com",                  // space inside
        "ann.example.com",                   // no at sign
        "ann@example",                       // no period
        "",                                  // empty field
        "ann@example.com\rRCPT TO:<x@y.z>",  // a CR inside the value would end the command
    };
    std::vector<std::string> addresses = {"ok@example.com"};
    addresses.insert(addresses.end(), bad.begin(), bad.end());
    addresses.push_back("b@c.de");  // 6 characters, a letter first: valid
    OpenProject(addresses, 0);

    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(Recipients(), (std::vector<std::string>{"ok@example.com", "b@c.de"}));
    for (std::size_t i = 1; i <= bad.size(); ++i)
        EXPECT_EQ(Doc.GetRecordStatus(static_cast<int>(i)), StatusBadAddress) << bad[i - 1];
    // Only the two attempts are logged.
    const std::string log = Log();
    EXPECT_NE(log.find("ok@example.com\tIndex=0\tStatus=0\n"), std::string::npos);
    EXPECT_NE(log.find("b@c.de\tIndex=9\tStatus=0\n"), std::string::npos);
    EXPECT_EQ(log.find("Index=1\t"), std::string::npos);
}

TEST_F(SendRunRecordsTest, RecipientRefusedPermanentlyIsABadAddressAndTheRunGoesOn) {
    OpenProject(kFive, 0);
    Script.Results[1] = 550;
    Script.RefusedRecipient[1] = true;
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(Script.Calls.size(), 5u);
    EXPECT_EQ(Statuses(),
              (std::vector<int>{StatusSent, StatusBadAddress, StatusSent, StatusSent, StatusSent}));
    EXPECT_NE(Log().find("r1@example.com\tIndex=1\tStatus=550\n"), std::string::npos);
    EXPECT_EQ(Doc.GetResumeIndex(), 0);
}

// Missing attachments are found before the run connects, every record's at once, and
// nothing is sent until they are there.
TEST_F(SendRunRecordsTest, MissingAttachmentsStopTheRunBeforeItConnects) {
    OpenProject(kFive, 0);
    Dir.Write("missing-Name2.pdf", "two");
    Doc.SetAttachment(Dir.File("missing-[[First]].pdf"));
    EXPECT_EQ(Run(), SendEnding::NotReady);
    EXPECT_EQ(Script.Transports, 0);
    EXPECT_TRUE(Script.Calls.empty());
    EXPECT_EQ(Statuses(), std::vector<int>(5, StatusNone));
    EXPECT_EQ(Doc.GetResumeIndex(), 0);
    for (const char* name : {"missing-Name0.pdf", "missing-Name1.pdf", "missing-Name4.pdf"})
        EXPECT_NE(EnglishText(Failure.Sentence).find(name), std::string::npos) << Failure.Sentence;
    EXPECT_EQ(EnglishText(Failure.Sentence).find("missing-Name2.pdf"), std::string::npos);
    EXPECT_EQ(Log(), "");
}

TEST_F(SendRunRecordsTest, EachMailIsComposedForItsRecordWithTheServersEncoding) {
    OpenProject(kFive, 0);
    Script.EightBit = true;
    ASSERT_EQ(Run(), SendEnding::Complete);
    ASSERT_EQ(Script.Calls.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const std::string& text = Script.Calls[i].Text;
        EXPECT_EQ(text.rfind("To: r" + std::to_string(i) + "@example.com\r\n", 0), 0u) << text;
        EXPECT_NE(text.find("Dear Name" + std::to_string(i) + ","), std::string::npos) << text;
    }
}

}  // namespace

namespace {

// Reads through the document and counts the reads of each record.
class CCountingRecords : public IRecordSource {
public:
    explicit CCountingRecords(CTavrolinDoc& doc) : Doc(doc) {}
    int GetRecordCount() const override { return Doc.GetRecordCount(); }
    CResult ReadRecord(int index, CRecordValues& record) override {
        ++Reads[index];
        return Doc.RecordList().ReadRecord(index, record);
    }
    std::vector<int> RecordsLongerThan(std::size_t bytes, int first) const override {
        return Doc.RecordList().RecordsLongerThan(bytes, first);
    }
    std::map<int, int> Reads;

private:
    CTavrolinDoc& Doc;
};

}  // namespace

// Sent, bad and attachment-less records alike: the run reads each selected record's line
// once, and an unselected one never.
TEST_F(SendRunRecordsTest, EachSelectedRecordIsReadOnce) {
    OpenProject({"a@example.com", "not an address", "c@example.com", "d@example.com"});
    Doc.ToggleSelected(3);
    CCountingRecords counting(Doc);
    Context.Records = &counting;
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(counting.Reads, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(Recipients(), (std::vector<std::string>{"a@example.com", "c@example.com"}));
}
