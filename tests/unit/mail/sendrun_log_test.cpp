// SPDX-License-Identifier: GPL-3.0-or-later
// The send log's format, byte for byte.
#include <filesystem>
#include <string>

#include "SendRunFixture.h"
#include "project/RecordStatus.h"

namespace {

TEST_F(SendRunTest, LogHoldsOneBlockPerRunWithAnAttemptLinePerMail) {
    OpenProject({"ann@example.com", "x", "bob@example.org"});
    Script.Results[1] = 10053;
    ASSERT_EQ(Run(), SendEnding::DeliveryFailed);
    const std::string when = CtimeText(kFixedTime);
    const std::string first = "\n" + std::string(51, '-') + "\nStart Send at " + when + "\n" +
                              "ann@example.com\tIndex=0\tStatus=0\n" +
                              "bob@example.org\tIndex=2\tStatus=10053\n" + "Send Complete at " +
                              when + "\n\n";
    EXPECT_EQ(Log(), first);

    // A second run appends its own block after the first.
    Prompt.Answers = {MessageAnswer::No};
    Script = CTransportScript();
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(Log(), first + "\n" + std::string(51, '-') + "\nStart Send at " + when + "\n" +
                         "bob@example.org\tIndex=2\tStatus=0\n" + "Send Complete at " + when +
                         "\n\n");
}

TEST_F(SendRunTest, LogOffWritesNothing) {
    Window.Config.Log = 0;
    OpenProject({"ann@example.com"});
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_FALSE(std::filesystem::exists(LogPath));
}

// With logging on, a log that cannot be written keeps the run from starting: it would send
// without the record the person asked for.
TEST_F(SendRunTest, LogThatCannotBeOpenedKeepsTheRunFromStarting) {
    Dir.Write("blocker", "a file where the log's folder should be");
    Context.LogPath = Dir.File("blocker/tavrolin.log");
    OpenProject({"ann@example.com"});
    Doc.SetRecordStatus(0, StatusSent);
    EXPECT_EQ(Run(), SendEnding::NotRecorded);
    EXPECT_EQ(Script.Transports, 0);
    EXPECT_NE(EnglishText(Failure.Sentence).find("blocker/tavrolin.log cannot be written"),
              std::string::npos)
        << Failure.Sentence;
    EXPECT_EQ(Doc.GetRecordStatus(0), StatusSent);  // nothing changed
}

TEST(CtimeTextTest, IsTheCLibrarysTwentyFourCharactersAndLineFeed) {
    const std::string text = CtimeText(0);
    ASSERT_EQ(text.size(), 25u);
    EXPECT_EQ(text.back(), '\n');
}

}  // namespace
