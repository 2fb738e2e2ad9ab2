// SPDX-License-Identifier: GPL-3.0-or-later
// Settings, the SMTP password and the rate limit as a run uses them.
#include <chrono>
#include <string>
#include <vector>

#include "SendRunFixture.h"

namespace {

using std::chrono::milliseconds;

TEST_F(SendRunTest, IncompleteSettingsAskForConfigurationAndTheRunGoesOn) {
    Window.Config.ReturnAddress = "a@b.";
    Window.Config.Log = 0;
    OpenProject({"ann@example.com"});
    EXPECT_EQ(Run(), SendEnding::Complete);
    ASSERT_FALSE(Prompt.Shown.empty());
    EXPECT_EQ(Prompt.Shown[0].first, EnglishWording(TextId::SettingsIncomplete));
    EXPECT_EQ(Prompt.Shown[0].second, MessageStyle::OkExclamation);
    EXPECT_EQ(Window.ConfigureRuns, 1);
    EXPECT_EQ(Script.Calls.size(), 1u);
}

TEST_F(SendRunTest, SettingsCompleteness) {
    CSettings settings;
    settings.ReturnAddress = "a@b.c";
    settings.SMTPServer = "mx.io";
    EXPECT_FALSE(SendSettingsIncomplete(settings));
    settings.SMTPServer = "mx.i";
    EXPECT_TRUE(SendSettingsIncomplete(settings));
    settings.SMTPServer = "mx.io";
    settings.ReturnAddress = "a@bc";
    EXPECT_TRUE(SendSettingsIncomplete(settings));
}

struct CPasswordCase {
    const char* Name;
    std::string User;
    bool InStore;
    std::string Command;
    bool Answer;  // what the question gives, if asked
    SendEnding Ending;
    std::string Password;
    int Asked;
};

const CPasswordCase kPasswords[] = {
    {"NoUserNoPassword", "", true, "", true, SendEnding::Complete, "", 0},
    {"SecretServiceFirst", "me", true, "echo fromcommand", true, SendEnding::Complete, "stored", 0},
    {"ThenTheCommand", "me", false, "printf 'fromcommand\\nsecond'", true, SendEnding::Complete,
     "fromcommand", 0},
    {"FailingCommandDoesNotConnect", "me", false, "exit 3", true, SendEnding::ConnectFailed, "", 0},
    {"ElseAsked", "me", false, "", true, SendEnding::Complete, "asked", 1},
    {"DeclinedQuestionDoesNotConnect", "me", false, "", false, SendEnding::ConnectFailed, "", 1},
};

TEST_F(SendRunTest, PasswordComesFromStoreThenCommandThenQuestion) {
    for (const CPasswordCase& c : kPasswords) {
        SCOPED_TRACE(c.Name);
        Script = CTransportScript();
        Prompt.Shown.clear();
        Window.Config.SMTPUser = c.User;
        Window.Config.SMTPPasswordCommand = c.Command;
        OpenProject({"ann@example.com"});
        int asked = 0;
        Context.LookupPassword = [&](const std::string& server, const std::string& user,
                                     std::string& password) {
            EXPECT_EQ(server, "smtp.example.com");
            EXPECT_EQ(user, "me");
            if (c.InStore)
                password = "stored";
            return c.InStore;
        };
        Context.AskPassword = [&](const CSettings&, std::string& password) {
            ++asked;
            password = "asked";
            return c.Answer;
        };

        EXPECT_EQ(Run(), c.Ending);
        EXPECT_EQ(asked, c.Asked);
        if (c.Ending == SendEnding::Complete) {
            EXPECT_EQ(Script.Password, c.Password);
        } else {
            EXPECT_EQ(Script.Transports, 0);
            EXPECT_EQ(Window.LastStatus(), "");
        }
        for (const auto& shown : Prompt.Shown)
            EXPECT_EQ(shown.first.find("fromcommand"), std::string::npos);
    }
}

// A clock that only moves when the run waits (or a test moves it).
class SendRunRateTest : public SendRunTest {
protected:
    std::chrono::steady_clock::time_point Now{};
    std::vector<milliseconds> Waits;
    std::function<bool()> DuringWait = [] { return true; };

    void SetUp() override {
        SendRunTest::SetUp();
        Context.Monotonic = [this] { return Now; };
        Context.Wait = [this](milliseconds d) {
            Waits.push_back(d);
            Now += d;
            return DuringWait();
        };
    }
};

TEST_F(SendRunRateTest, NoLimitNeverWaits) {
    OpenProject({"a1@example.com", "a2@example.com", "a3@example.com"});
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_TRUE(Waits.empty());
}

TEST_F(SendRunRateTest, LimitSpacesTheMailsEvenly) {
    Window.Config.RateLimit = 120;  // one every 500 ms
    OpenProject({"a1@example.com", "a2@example.com", "bad", "a3@example.com"});
    Script.DuringSend = [this](int call, const std::string&) {
        if (call == 1)
            Now += milliseconds(200);  // a slow mail counts towards the interval
    };
    ASSERT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(Waits, (std::vector<milliseconds>{milliseconds(500), milliseconds(300)}));
    EXPECT_EQ(Script.Calls.size(), 3u);
}

TEST_F(SendRunRateTest, PauseDuringTheWaitPausesTheWaitingRecord) {
    Window.Config.RateLimit = 1;
    OpenProject({"a1@example.com", "a2@example.com", "a3@example.com"});
    DuringWait = [this] {
        Control.Pause();
        return false;
    };
    EXPECT_EQ(Run(), SendEnding::Paused);
    EXPECT_EQ(Waits, std::vector<milliseconds>{milliseconds(60000)});
    EXPECT_EQ(Doc.GetRecordStatus(1), StatusPaused);
    EXPECT_EQ(Doc.GetResumeIndex(), 1);
}

TEST_F(SendRunRateTest, CancelledWaitStopsLikeACancelledMail) {
    Window.Config.RateLimit = 6;
    OpenProject({"a1@example.com", "a2@example.com"});
    DuringWait = [] { return false; };
    EXPECT_EQ(Run(), SendEnding::DeliveryFailed);
    EXPECT_EQ(Window.LastStatus(), "Sending 2 of 2 - Error 10004");
    EXPECT_EQ(Doc.GetRecordStatus(1), StatusNone);
    EXPECT_EQ(Script.Calls.size(), 1u);
}

}  // namespace
