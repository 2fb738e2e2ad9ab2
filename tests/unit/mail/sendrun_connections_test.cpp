// SPDX-License-Identifier: GPL-3.0-or-later
// A run over several connections, each to a scripted server of its own: records handed out
// in list order, statuses exact, the resume index at the first record whose fate is open, one
// rate limit for all, Pause stopping every session, and a session that ends leaving its
// records to the others.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FakeSmtpServer.h"
#include "SendRunFixture.h"
#include "SmtpTestSupport.h"

namespace {

std::vector<std::string> Addresses(int count) {
    std::vector<std::string> addresses;
    for (int i = 0; i < count; ++i)
        addresses.push_back("r" + std::to_string(i) + "@example.com");
    return addresses;
}

class SendRunConnectionsTest : public SendRunTest {
protected:
    std::vector<std::unique_ptr<CFakeSmtpServer>> Servers;
    std::vector<int> Ports;  // the session i connects to Ports[i]

    void StartServers(int count, const std::vector<std::string>& extensions = {"PIPELINING"}) {
        Servers.clear();
        Ports.clear();
        for (int i = 0; i < count; ++i) {
            CFakeSmtpServer::Config config;
            config.Extensions = extensions;
            Servers.push_back(std::make_unique<CFakeSmtpServer>(config));
            Ports.push_back(Servers.back()->Port());
        }
        Window.Config.SMTPServer = "127.0.0.1";
        Window.Config.SMTPConnections = count;
        Context.MakeTransport = [this, next = std::size_t{0}](const CSettings&,
                                                              const std::string&) mutable {
            return std::make_unique<CSmtpSession>(TestOptions(Ports[next++ % Ports.size()]));
        };
    }
    SendEnding RunToEnd() {
        const SendEnding ending = Run();
        for (auto& server : Servers)
            server->WaitForEnd();
        return ending;
    }
    // The records each server took a text for (its To header), in the order they came.
    std::vector<std::vector<int>> Taken() const {
        std::vector<std::vector<int>> taken;
        for (const auto& server : Servers) {
            taken.emplace_back();
            for (const std::string& text : server->Messages()) {
                const std::size_t to = text.find("To: r");
                if (to != std::string::npos)
                    taken.back().push_back(std::stoi(text.substr(to + 5)));
            }
        }
        return taken;
    }
    // How many times each record's text reached a server.
    std::map<int, int> TimesTaken() const {
        std::map<int, int> times;
        for (const std::vector<int>& records : Taken())
            for (int record : records)
                ++times[record];
        return times;
    }
};

TEST_F(SendRunConnectionsTest, RecordsGoOutInListOrderOverEverySession) {
    StartServers(3);
    OpenProject(Addresses(12));
    ASSERT_EQ(RunToEnd(), SendEnding::Complete);
    EXPECT_EQ(Statuses(), std::vector<int>(12, StatusSent));
    EXPECT_EQ(LastIndexSentOnDisk(), 0);
    std::set<int> all;
    for (const std::vector<int>& records : Taken()) {
        EXPECT_FALSE(records.empty()) << "every session carries mail";
        EXPECT_TRUE(std::is_sorted(records.begin(), records.end()));
        all.insert(records.begin(), records.end());
    }
    EXPECT_EQ(all.size(), 12u);
    for (const auto& [record, times] : TimesTaken())
        EXPECT_EQ(times, 1) << record;
    for (const auto& server : Servers)
        EXPECT_EQ(server->CountOf("QUIT"), 1);
}

// One server silent at the end of a chunk keeps only its own connection waiting: the other
// connections send every other record, and their statuses are recorded while it waits.
TEST_F(SendRunConnectionsTest, ASilentServerHoldsUpOnlyItsOwnConnection) {
    constexpr int kRecords = 40;
    StartServers(4, {"PIPELINING", "CHUNKING"});
    Servers[0]->On("BDAT", 1, "", FakeAction::HeldReply);
    OpenProject(Addresses(kRecords));
    std::atomic<int> sentWhileHeld{-1};
    std::atomic<int> takenElsewhere{-1};
    auto othersTaken = [this] {
        std::size_t taken = 0;
        for (std::size_t i = 1; i < Servers.size(); ++i)
            taken += Servers[i]->Messages().size();
        return taken;
    };
    {
        // Once the other servers have taken nothing new for a while, they have all they get.
        std::size_t lastTaken = 0;
        auto lastChange = std::chrono::steady_clock::now();
        const CActWhile release(
            [&] { return sentWhileHeld.load() < 0; },
            [&] {
                const auto now = std::chrono::steady_clock::now();
                if (const std::size_t taken = othersTaken(); taken != lastTaken) {
                    lastTaken = taken;
                    lastChange = now;
                    return;
                }
                if (lastTaken == 0 || now - lastChange < std::chrono::milliseconds(300))
                    return;
                // Their replies are out; the run records each as it comes.
                int sent = 0;
                do {
                    const std::vector<int> statuses = Statuses();
                    sent =
                        static_cast<int>(std::count(statuses.begin(), statuses.end(), StatusSent));
                } while (sent < static_cast<int>(lastTaken) &&
                         std::chrono::steady_clock::now() - now < std::chrono::seconds(3));
                takenElsewhere = static_cast<int>(lastTaken);
                sentWhileHeld = sent;
                Servers[0]->ReleaseHeldReplies();
            });
        ASSERT_EQ(RunToEnd(), SendEnding::Complete);
    }
    ASSERT_GT(takenElsewhere.load(), 0);
    EXPECT_EQ(sentWhileHeld.load(), takenElsewhere.load());
    EXPECT_EQ(Statuses(), std::vector<int>(kRecords, StatusSent));
    for (const auto& [record, times] : TimesTaken())
        EXPECT_EQ(times, 1) << record;
}

// Each server refuses the second text it gets: the run stops handing out at the first refusal,
// every mail already on its way is settled by its own replies (a refused one stays open), and
// the next run sends exactly the rest. Every server refuses, so that a refusal comes however the
// sessions, working side by side, share the records out.
TEST_F(SendRunConnectionsTest, ARefusalStopsEverySessionWithEachStatusExact) {
    constexpr int kRecords = 12;
    StartServers(3);
    for (auto& server : Servers)
        server->On(".", 2, "554 5.7.1 Rejected\r\n");
    OpenProject(Addresses(kRecords));
    ASSERT_EQ(RunToEnd(), SendEnding::DeliveryFailed);
    std::set<int> refused;
    for (const std::vector<int>& taken : Taken())
        if (taken.size() >= 2)
            refused.insert(taken[1]);
    ASSERT_FALSE(refused.empty());
    std::map<int, int> times = TimesTaken();
    const std::vector<int> statuses = Statuses();
    int firstOpen = kRecords;
    for (int i = 0; i < kRecords; ++i) {
        const bool sent = times[i] > 0 && refused.count(i) == 0;
        EXPECT_EQ(statuses[static_cast<std::size_t>(i)], sent ? StatusSent : StatusNone) << i;
        if (!sent)
            firstOpen = std::min(firstOpen, i);
    }
    EXPECT_EQ(Doc.GetResumeIndex(), firstOpen);
    EXPECT_EQ(LastIndexSentOnDisk(), firstOpen);
    bool namesARefusal = false;
    for (const int record : refused)
        namesARefusal =
            namesARefusal ||
            Window.LastStatus() == "Sending " + std::to_string(record + 1) + " of 12 - Error 554";
    EXPECT_TRUE(namesARefusal) << Window.LastStatus();

    // The run that continues sends each open record once, the refused ones among them.
    const std::map<int, int> before = times;
    StartServers(3);
    Prompt.Answers = {MessageAnswer::No};
    ASSERT_EQ(RunToEnd(), SendEnding::Complete);
    EXPECT_EQ(Statuses(), std::vector<int>(kRecords, StatusSent));
    std::map<int, int> again = TimesTaken();
    for (int i = 0; i < kRecords; ++i) {
        const bool wasSent = before.count(i) && before.at(i) > 0 && refused.count(i) == 0;
        EXPECT_EQ(again[i], wasSent ? 0 : 1) << i;
    }
}

// A session the server ends (421), one that never starts, or one whose server sends a reply
// too many (its replies no longer match the commands) leaves its records to the others: every
// record is sent exactly once and the run completes.
struct CLostSessionCase {
    enum class How { ClosingAtSecondMail, RefusedGreeting, ReplyTooMany };
    const char* Name;
    How Lost;
};

class SendRunLostSessionTest : public SendRunConnectionsTest,
                               public ::testing::WithParamInterface<CLostSessionCase> {};

TEST_P(SendRunLostSessionTest, TheOtherSessionsSendItsRecords) {
    StartServers(3);
    using How = CLostSessionCase::How;
    if (GetParam().Lost == How::ClosingAtSecondMail) {
        Servers[0]->On("MAIL", 2, "421 4.3.2 Closing\r\n", FakeAction::ReplyThenClose);
    } else if (GetParam().Lost == How::ReplyTooMany) {
        Servers[0]->On(".", 1, "250 2.0.0 Ok\r\n250 2.0.0 Ok\r\n");
    } else {
        CFakeSmtpServer::Config refusing;
        refusing.Greeting = "554 5.3.2 Not now\r\n";
        Servers[0] = std::make_unique<CFakeSmtpServer>(refusing);
        Ports[0] = Servers[0]->Port();
    }
    OpenProject(Addresses(10));
    ASSERT_EQ(RunToEnd(), SendEnding::Complete) << Failure.Describe();
    EXPECT_EQ(Statuses(), std::vector<int>(10, StatusSent));
    EXPECT_EQ(LastIndexSentOnDisk(), 0);
    const std::map<int, int> times = TimesTaken();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(times.count(i) ? times.at(i) : 0, 1) << i;
    // Each record has one line in the log, with the status of the mail that went.
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(Log().find("r" + std::to_string(i) + "@example.com\tIndex=" + std::to_string(i) +
                             "\tStatus=0\n"),
                  std::string::npos)
            << i;
    EXPECT_EQ(Log().find("Status=421"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SendRunLostSessionTest,
    ::testing::Values(
        CLostSessionCase{"ClosingAtTheSecondMail", CLostSessionCase::How::ClosingAtSecondMail},
        CLostSessionCase{"RefusedAtTheGreeting", CLostSessionCase::How::RefusedGreeting},
        CLostSessionCase{"AReplyTooMany", CLostSessionCase::How::ReplyTooMany}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// When the last session ends too, the run stops there: what went is sent, the rest is open.
TEST_F(SendRunConnectionsTest, WhenEverySessionEndsTheRunStopsAtTheFirstOpenRecord) {
    StartServers(2);
    for (auto& server : Servers)
        server->On("MAIL", 3, "421 4.3.2 Closing\r\n", FakeAction::ReplyThenClose);
    OpenProject(Addresses(10));
    ASSERT_EQ(RunToEnd(), SendEnding::DeliveryFailed);
    EXPECT_EQ(Failure.Number, 421);
    const std::map<int, int> times = TimesTaken();
    const std::vector<int> statuses = Statuses();
    int firstOpen = 10;
    for (int i = 0; i < 10; ++i) {
        const bool sent = times.count(i) > 0;
        EXPECT_EQ(statuses[static_cast<std::size_t>(i)], sent ? StatusSent : StatusNone) << i;
        if (sent)
            EXPECT_EQ(times.at(i), 1) << i;
        else
            firstOpen = std::min(firstOpen, i);
    }
    ASSERT_LT(firstOpen, 10);
    EXPECT_EQ(Doc.GetResumeIndex(), firstOpen);
    EXPECT_EQ(LastIndexSentOnDisk(), firstOpen);
}

// Pause while every session has mail on its way: each waits for the replies to the texts it
// sent, nothing is lost or sent twice, one record is paused, and the next run sends the rest.
// More records than all the sessions' windows hold, so some are left when Pause comes.
TEST_F(SendRunConnectionsTest, PauseStopsEverySessionAndTheNextRunSendsTheRest) {
    constexpr int kCount = 250;
    for (const auto& extensions : {std::vector<std::string>{"PIPELINING"},
                                   std::vector<std::string>{"PIPELINING", "CHUNKING"}}) {
        SCOPED_TRACE(extensions.back());
        StartServers(3, extensions);
        // The first reply of each server is held back: the run waits, and Pause comes then.
        for (auto& server : Servers) {
            server->On(".", 1, "", FakeAction::HeldReply);
            server->On("BDAT", 1, "", FakeAction::HeldReply);
        }
        OpenProject(Addresses(kCount));
        {
            const CActWhile pause(
                [this] {
                    for (const auto& server : Servers)
                        if (!server->Messages().empty())
                            return true;
                    return false;
                },
                [this] {
                    Control.Pause();
                    for (const auto& server : Servers)
                        server->ReleaseHeldReplies();
                });
            ASSERT_EQ(RunToEnd(), SendEnding::Paused);
        }
        const std::map<int, int> first = TimesTaken();
        const std::vector<int> statuses = Statuses();
        int firstOpen = kCount;
        for (int i = 0; i < kCount; ++i) {
            const int times = first.count(i) ? first.at(i) : 0;
            EXPECT_LE(times, 1) << i;
            if (times == 0)
                firstOpen = std::min(firstOpen, i);
            else
                EXPECT_EQ(statuses[static_cast<std::size_t>(i)], StatusSent) << i;
        }
        ASSERT_LT(firstOpen, kCount);
        EXPECT_EQ(statuses[static_cast<std::size_t>(firstOpen)], StatusPaused);
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), StatusPaused), 1);
        EXPECT_EQ(Doc.GetResumeIndex(), firstOpen);

        StartServers(3, extensions);
        Prompt.Answers = {MessageAnswer::No};
        ASSERT_EQ(RunToEnd(), SendEnding::Complete);
        const std::map<int, int> second = TimesTaken();
        for (int i = 0; i < kCount; ++i)
            EXPECT_EQ((first.count(i) ? first.at(i) : 0) + (second.count(i) ? second.at(i) : 0), 1)
                << i;
        EXPECT_EQ(Statuses(), std::vector<int>(kCount, StatusSent));
    }
}

// The rate limit spaces the mails of all sessions together.
TEST_F(SendRunConnectionsTest, TheRateLimitCountsEverySession) {
    StartServers(3);
    Window.Config.RateLimit = 600;  // one every 100 ms
    auto now = std::chrono::steady_clock::time_point{};
    std::chrono::milliseconds waited{0};
    Context.Monotonic = [&now] { return now; };
    Context.Wait = [&](std::chrono::milliseconds duration) {
        now += duration;
        waited += duration;
        return true;
    };
    OpenProject(Addresses(7));
    ASSERT_EQ(RunToEnd(), SendEnding::Complete);
    EXPECT_EQ(Statuses(), std::vector<int>(7, StatusSent));
    EXPECT_GE(waited, std::chrono::milliseconds(600));
    for (const std::vector<int>& records : Taken())
        EXPECT_FALSE(records.empty());
}

}  // namespace
