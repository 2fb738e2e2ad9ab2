// What a run writes through to disk as it goes, so a killed run can be resumed.
#include <string>
#include <vector>

#include "SendRunFixture.h"

namespace {

TEST_F(SendRunTest, EachStatusAndTheResumeIndexReachTheDiskDuringTheRun) {
    OpenProject({"ann@example.com", "bad", "bob@example.org", "cy@example.net"});
    struct CSeen {
        std::string Flags;
        int LastIndexSent;
    };
    std::vector<CSeen> seen;
    Script.DuringSend = [&](int, const std::string&) {
        seen.push_back({StatusFileOnDisk().substr(0, 4), LastIndexSentOnDisk()});
    };
    ASSERT_EQ(Run(), SendEnding::Complete);

    const char sel = static_cast<char>(kSelectedBit);
    const char sent = static_cast<char>(kSelectedBit | StatusSent);
    const char bad = static_cast<char>(kSelectedBit | StatusBadAddress);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].Flags, std::string({sel, sel, sel, sel}));
    EXPECT_EQ(seen[0].LastIndexSent, 0);
    EXPECT_EQ(seen[1].Flags, std::string({sent, bad, sel, sel}));
    EXPECT_EQ(seen[1].LastIndexSent, 2);
    EXPECT_EQ(seen[2].Flags, std::string({sent, bad, sent, sel}));
    EXPECT_EQ(seen[2].LastIndexSent, 3);
    EXPECT_EQ(LastIndexSentOnDisk(), 0);
}

TEST_F(SendRunTest, StatusesClearedAtTheStartReachTheDiskBeforeTheFirstMail) {
    OpenProject({"ann@example.com", "bob@example.org", "cy@example.net"}, 1);
    for (int i = 0; i < 3; ++i)
        Doc.SetRecordStatus(i, StatusSent);
    ASSERT_TRUE(Doc.WriteStatusFile());
    Prompt.Answers = {MessageAnswer::No};
    std::string flagsAtFirstMail;
    Script.DuringSend = [&](int call, const std::string&) {
        if (call == 0)
            flagsAtFirstMail = StatusFileOnDisk().substr(0, 3);
    };
    ASSERT_EQ(Run(), SendEnding::Complete);
    const char sel = static_cast<char>(kSelectedBit);
    const char sent = static_cast<char>(kSelectedBit | StatusSent);
    EXPECT_EQ(flagsAtFirstMail, std::string({sent, sel, sel}));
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
    EXPECT_EQ(reopened.LastIndexSent, 2);

    Script = CTransportScript();
    Context.Document = &reopened;
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(Recipients(), (std::vector<std::string>{"cy@example.net", "di@example.com"}));
    EXPECT_EQ(prompt.Shown.size(), 1u);
}

}  // namespace
