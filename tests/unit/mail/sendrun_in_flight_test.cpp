// SPDX-License-Identifier: GPL-3.0-or-later
// The records a killed run left in flight: a run that continues sends them again or records
// them as sent, as chosen or answered, never both and never unasked; and then forgets them.
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SendRunFixture.h"
#include "project/RecordStatus.h"

namespace {

const std::vector<std::string> kSix = {"r0@example.com", "r1@example.com", "r2@example.com",
                                       "r3@example.com", "r4@example.com", "r5@example.com"};

std::vector<std::string> Addresses(const std::vector<int>& records) {
    std::vector<std::string> addresses;
    for (int record : records)
        addresses.push_back(kSix[static_cast<std::size_t>(record)]);
    return addresses;
}

class SendRunInFlightTest : public SendRunTest {
protected:
    // What a run killed on its way leaves on the disk: the records it settled sent, others in
    // flight, the run open; the project then opened anew, as the next run finds it.
    void LeaveKilledRun(const std::vector<int>& sent, const std::vector<int>& inFlight) {
        OpenProject(kSix);
        for (int record : sent)
            Doc.SetRecordStatus(record, StatusSent);
        CStatusFileStore& store = Doc.StatusStore();
        for (int record : inFlight)
            ASSERT_TRUE(store.SetInFlight(record, true).Ok());
        store.SetRunOpen(true);
        ASSERT_TRUE(store.PersistResumeIndex().Ok());
        ASSERT_TRUE(store.WriteStatusFile().Ok());
        ASSERT_TRUE(Doc.OpenProject(ProjectPath));
        ASSERT_EQ(Doc.StatusStore().InFlightRecords(), inFlight);
        Prompt.Shown.clear();
        Context.Start = RunStart::Resume;
    }
    bool InFlightOnDisk() const { return std::filesystem::exists(Dir.File("proj.prf")); }
    static std::string SkippedLine(const std::vector<int>& records) {
        return "Notice: " +
               EnglishText(CCoreText(TextId::InFlightNotSentAgain, RecordListText(records))) + "\n";
    }
};

TEST_F(SendRunInFlightTest, TheRecordsInFlightGoAgainOrAreRecordedAsSentAsChosen) {
    struct Case {
        const char* What;
        InFlightChoice Choice;
        std::deque<MessageAnswer> Answers;
        bool NoPrompt;
        bool Asked;
        bool Skipped;
    };
    const std::vector<Case> cases = {
        {"asked, Yes", InFlightChoice::Ask, {MessageAnswer::Yes}, false, true, false},
        {"asked, No", InFlightChoice::Ask, {MessageAnswer::No}, false, true, true},
        {"asked without a prompt", InFlightChoice::Ask, {}, true, false, true},
        {"sent again", InFlightChoice::Send, {}, false, false, false},
        {"skipped", InFlightChoice::Skip, {}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Script.Calls.clear();
        LeaveKilledRun({0, 1}, {2, 3});
        Context.InFlight = c.Choice;
        Context.Prompt = c.NoPrompt ? nullptr : &Prompt;
        Prompt.Answers = c.Answers;
        const std::size_t logBefore = Log().size();

        ASSERT_EQ(Run(), SendEnding::Complete) << EnglishText(Failure.Describe());
        EXPECT_EQ(Recipients(),
                  Addresses(c.Skipped ? std::vector<int>{4, 5} : std::vector<int>{2, 3, 4, 5}));
        EXPECT_EQ(Statuses(), std::vector<int>(6, StatusSent));
        ASSERT_EQ(Prompt.Shown.size(), c.Asked ? 1u : 0u);
        if (c.Asked) {
            EXPECT_EQ(Prompt.Shown[0].first, EnglishText(InFlightQuestion({2, 3})));
            // Sending again is the default answer.
            EXPECT_EQ(Prompt.Shown[0].second, MessageStyle::YesNoQuestion);
        }
        const std::string log = Log().substr(logBefore);
        EXPECT_EQ(log.find(SkippedLine({2, 3})) != std::string::npos, c.Skipped) << log;
        // Answered once: nothing is in flight any more, and the next load finds nothing.
        EXPECT_TRUE(Doc.StatusStore().InFlightRecords().empty());
        EXPECT_FALSE(InFlightOnDisk());
        ASSERT_TRUE(Doc.OpenProject(ProjectPath));
        EXPECT_TRUE(Doc.StatusStore().InFlightRecords().empty());
        EXPECT_EQ(Statuses(), std::vector<int>(6, StatusSent));
    }
}

// Records whose fate was recorded before the kill, and places the list no longer reaches,
// are not asked about; a restart sends every record and asks nothing either.
TEST_F(SendRunInFlightTest, OnlyRecordsWhoseFateIsOpenAreAsked) {
    struct Case {
        const char* What;
        RunStart Start;
        std::vector<int> InFlight;
        std::vector<int> Mailed;
    };
    const std::vector<Case> cases = {
        {"fate recorded, or past the list", RunStart::Resume, {1, 40, 31999}, {2, 3, 4, 5}},
        {"a restart", RunStart::Restart, {2, 3}, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Script.Calls.clear();
        LeaveKilledRun({0, 1}, c.InFlight);
        Context.Start = c.Start;
        ASSERT_EQ(Run(), SendEnding::Complete) << EnglishText(Failure.Describe());
        EXPECT_TRUE(Prompt.Shown.empty());
        EXPECT_EQ(Recipients(), Addresses(c.Mailed));
        EXPECT_TRUE(Doc.StatusStore().InFlightRecords().empty());
        EXPECT_FALSE(InFlightOnDisk());
    }
}

// Skipping the last records left ends the run at once; the log still says what was recorded.
TEST_F(SendRunInFlightTest, SkippingEveryRecordLeftEndsTheRunAndSaysSo) {
    LeaveKilledRun({0, 1, 2, 3}, {4, 5});
    Context.InFlight = InFlightChoice::Skip;
    const std::size_t logBefore = Log().size();
    ASSERT_EQ(Run(), SendEnding::Complete) << EnglishText(Failure.Describe());
    EXPECT_TRUE(Recipients().empty());
    EXPECT_EQ(Statuses(), std::vector<int>(6, StatusSent));
    const std::string log = Log().substr(logBefore);
    const auto start = log.find("Start Send at ");
    const auto said = log.find(SkippedLine({4, 5}));
    const auto end = log.find("Send Complete at ");
    EXPECT_TRUE(start < said && said < end && end != std::string::npos) << log;
    EXPECT_FALSE(InFlightOnDisk());
    ASSERT_TRUE(Doc.OpenProject(ProjectPath));
    EXPECT_FALSE(Doc.StatusStore().IsRunOpen());
    EXPECT_EQ(Statuses(), std::vector<int>(6, StatusSent));
    EXPECT_TRUE(Doc.StatusStore().InFlightRecords().empty());
}

// The choice takes effect only in a run that goes: one stopped by its checks, or with no one
// to choose, changes nothing, and the next run asks again.
TEST_F(SendRunInFlightTest, ARunThatDoesNotStartKeepsThemInFlight) {
    struct Case {
        const char* What;
        std::function<void()> Stop;
        SendEnding Ending;
    };
    std::vector<int> told;
    const std::vector<Case> cases = {
        {"its checks fail", [this] { Doc.SetAttachment("missing.pdf"); }, SendEnding::NotReady},
        {"no one to choose",
         [this, &told] {
             Context.InFlightUnchosen = [&told](const std::vector<int>& records) {
                 told = records;
             };
         },
         SendEnding::NotConfirmed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Script.Calls.clear();
        LeaveKilledRun({0, 1}, {2, 3});
        c.Stop();
        Prompt.Answers = {MessageAnswer::No};
        ASSERT_EQ(Run(), c.Ending);
        EXPECT_TRUE(Recipients().empty());
        EXPECT_EQ(Statuses(), (std::vector<int>{StatusSent, StatusSent, StatusNone, StatusNone,
                                                StatusNone, StatusNone}));
        EXPECT_EQ(Doc.StatusStore().InFlightRecords(), (std::vector<int>{2, 3}));
        ASSERT_TRUE(Doc.OpenProject(ProjectPath));
        EXPECT_EQ(Doc.StatusStore().InFlightRecords(), (std::vector<int>{2, 3}));
        EXPECT_EQ(Doc.GetRecordStatus(2), StatusNone);

        Doc.SetAttachment("");
        Context.InFlightUnchosen = nullptr;
        Prompt.Shown.clear();
        Prompt.Answers = {MessageAnswer::Yes};
        ASSERT_EQ(Run(), SendEnding::Complete) << EnglishText(Failure.Describe());
        EXPECT_EQ(Prompt.Shown.size(), 1u);
        EXPECT_EQ(Recipients(), Addresses({2, 3, 4, 5}));
    }
    EXPECT_EQ(told, (std::vector<int>{2, 3}));
}

TEST(RecordListTextTest, NamesNeighboursAsSpansAndEndsALongList) {
    std::vector<int> many;
    for (int i = 0; i < 30; ++i)
        many.push_back(i * 2);
    struct Case {
        std::vector<int> Records;
        std::string Said;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{4}, "4"},
        {{2, 3}, "2, 3"},
        {{2, 3, 4}, "2-4"},
        {{0, 3, 4, 5, 9, 10, 31999}, "0, 3-5, 9, 10, 31999"},
        {many,
         "0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38 and 10 more"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnglishText(RecordListText(c.Records, kRecordRunsShown)), c.Said);
    // Without a limit every one is named, however many there are.
    EXPECT_EQ(EnglishText(RecordListText(many)).find(" more"), std::string::npos);
    EXPECT_NE(EnglishText(RecordListText(many)).find(", 56, 58"), std::string::npos);
    std::vector<int> everyOther;
    for (int i = 0; i < 32000; i += 2)
        everyOther.push_back(i);
    const std::string all = EnglishText(RecordListText(everyOther));
    EXPECT_EQ(all.substr(0, 9), "0, 2, 4, ");
    EXPECT_EQ(all.substr(all.size() - 14), ", 31996, 31998");
}

}  // namespace
