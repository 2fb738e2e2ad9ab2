// SPDX-License-Identifier: GPL-3.0-or-later
// What a run writes through to disk as it goes, so a killed run can be resumed.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "SendRunFixture.h"
#include "document/DocumentSend.h"
#include "project/InFlightFile.h"

namespace {

// Whenever a mail goes, the mail itself and every mail before it whose fate is not on the disk
// yet are marked in flight there: a run killed at any moment sends nothing twice unasked. Once
// the resume index is on the disk, a record's fate follows as the next mail goes.
TEST_F(SendRunTest, EachFateIsOnTheDiskOrInFlightWhenAMailGoes) {
    const std::vector<std::string> addresses = {"ann@example.com", "bad", "bob@example.org",
                                                "cy@example.net"};
    OpenProject(addresses);
    std::vector<std::string> seen;
    std::vector<std::string> unaccounted;
    Script.DuringSend = [&](int, const std::string& to) {
        const std::string statuses = StatusFileOnDisk().substr(0, 4);
        seen.push_back(statuses);
        std::vector<std::uint8_t> bits;
        ASSERT_TRUE(CInFlightFile::Read(Dir.File("proj.prf"), bits).Ok());
        const auto current = static_cast<std::size_t>(
            std::find(addresses.begin(), addresses.end(), to) - addresses.begin());
        for (std::size_t i = 0; i <= current; ++i) {
            const bool fate = (static_cast<std::uint8_t>(statuses[i]) & ~kSelectedBit) != 0;
            const bool inFlight = (bits[i / 8] >> (i % 8) & 1) != 0;
            if (!inFlight && (i == current || !fate))
                unaccounted.push_back(to + ": record " + std::to_string(i));
        }
    };
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(unaccounted, std::vector<std::string>{});

    const char sel = static_cast<char>(kSelectedBit);
    const char sent = static_cast<char>(kSelectedBit | StatusSent);
    const char bad = static_cast<char>(kSelectedBit | StatusBadAddress);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        {sel, sel, sel, sel}, {sent, bad, sel, sel}, {sent, bad, sel, sel}}));
    EXPECT_EQ(StatusFileOnDisk().substr(0, 4), (std::string{sent, bad, sent, sent}));
    EXPECT_EQ(LastIndexSentOnDisk(), 0);
}

// The project file is written when the resume index leaves 0 and when the run ends, never in
// between: the statuses on disk say how far a killed run got.
TEST_F(SendRunTest, ResumeIndexOnDiskMarksTheRunUnfinishedOnceAndIsWrittenAgainAtTheEnd) {
    std::vector<std::string> addresses;
    for (int i = 0; i < 250; ++i)
        addresses.push_back("user" + std::to_string(i) + "@example.com");
    OpenProject(addresses);
    std::vector<int> onDisk;
    Script.DuringSend = [&](int, const std::string&) { onDisk.push_back(LastIndexSentOnDisk()); };
    ASSERT_EQ(Run(), SendEnding::Complete);
    ASSERT_EQ(onDisk.size(), 250u);
    EXPECT_EQ(onDisk[0], 0);
    EXPECT_EQ(std::count(onDisk.begin() + 1, onDisk.end(), 1), 249);
    EXPECT_EQ(LastIndexSentOnDisk(), 0);
}

TEST_F(SendRunTest, ContinuingAKilledRunPassesOverTheRecordsItFinished) {
    // What a run killed inside the mail to record 5 leaves: the resume index it wrote when
    // it got going, and the statuses of every record it finished.
    OpenProject({"r0@example.com", "r1@example.com", "bad", "r3@example.com", "r4@example.com",
                 "r5@example.com", "r6@example.com"},
                1);
    Doc.SetRecordStatus(0, StatusSent);
    Doc.SetRecordStatus(1, StatusSent);
    Doc.SetRecordStatus(2, StatusBadAddress);
    Doc.ToggleSelected(3);
    Doc.SetRecordStatus(4, StatusSent);
    ASSERT_TRUE(Doc.WriteStatusFile());

    Prompt.Answers = {MessageAnswer::No};
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(Recipients(), (std::vector<std::string>{"r5@example.com", "r6@example.com"}));
    EXPECT_EQ(Statuses(), (std::vector<int>{StatusSent, StatusSent, StatusBadAddress, StatusNone,
                                            StatusSent, StatusSent, StatusSent}));
}

TEST_F(SendRunTest, RestartingAKilledRunSendsEverything) {
    OpenProject({"r0@example.com", "r1@example.com", "r2@example.com"}, 1);
    Doc.SetRecordStatus(0, StatusSent);
    Doc.SetRecordStatus(1, StatusSent);
    Prompt.Answers = {MessageAnswer::Yes};
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(Script.Calls.size(), 3u);
}

TEST_F(SendRunTest, StatusesClearedAtTheStartReachTheDiskBeforeTheFirstMail) {
    OpenProject({"ann@example.com", "bob@example.org", "cy@example.net", "di@example.com"}, 1);
    // The last run paused at record 1 after it had sent record 2 over another connection;
    // record 3 was found bad.
    Doc.SetRecordStatus(0, StatusSent);
    Doc.SetRecordStatus(1, StatusPaused);
    Doc.SetRecordStatus(2, StatusSent);
    Doc.SetRecordStatus(3, StatusBadAddress);
    ASSERT_TRUE(Doc.WriteStatusFile());
    Prompt.Answers = {MessageAnswer::No};
    std::string flagsAtFirstMail;
    Script.DuringSend = [&](int call, const std::string&) {
        if (call == 0)
            flagsAtFirstMail = StatusFileOnDisk().substr(0, 4);
    };
    ASSERT_EQ(Run(), SendEnding::Complete);
    const char sel = static_cast<char>(kSelectedBit);
    const char sent = static_cast<char>(kSelectedBit | StatusSent);
    EXPECT_EQ(flagsAtFirstMail, std::string({sent, sel, sent, sel}));
    EXPECT_EQ(Recipients(), (std::vector<std::string>{"bob@example.org", "di@example.com"}));
}

TEST_F(SendRunTest, ResumeAfterAnInterruptedRunSendsOnlyWhatWasNotSent) {
    OpenProject({"ann@example.com", "bob@example.org", "cy@example.net", "di@example.com"});
    // The run dies inside the third mail: its statuses so far are all that is on disk.
    Script.Results[2] = 10054;
    ASSERT_EQ(Run(), SendEnding::DeliveryFailed);

    CTavrolinDoc reopened;
    CRecordingMainWindow window;
    window.Config = Window.Config;
    CScriptedPrompt prompt;
    prompt.Answers = {MessageAnswer::No};
    reopened.SetMainWindow(&window);
    reopened.SetPrompt(&prompt);
    ASSERT_TRUE(reopened.OpenProject(ProjectPath));
    EXPECT_EQ(reopened.GetResumeIndex(), 2);

    Script = CTransportScript();
    // The run sends the reopened document, with its own window and prompt.
    Context.Records = nullptr;
    Context.Status = nullptr;
    Context.Prompt = nullptr;
    SetSendProject(Context, reopened);
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(Recipients(), (std::vector<std::string>{"cy@example.net", "di@example.com"}));
    EXPECT_EQ(prompt.Shown.size(), 1u);
}

}  // namespace
