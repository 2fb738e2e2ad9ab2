// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "FakeSmtpServer.h"
#include "SmtpTestSupport.h"
#include "platform/SocketErrors.h"

namespace {

constexpr int kShortMs = 200;

CSmtpOptions ShortOptions(int port) {
    CSmtpOptions options = TestOptions(port);
    options.GreetingTimeoutMs = options.CommandTimeoutMs = options.MailTimeoutMs =
        options.RcptTimeoutMs = options.DataInitiationTimeoutMs = options.DataBlockTimeoutMs =
            options.DataTerminationTimeoutMs = kShortMs;
    return options;
}

// Where the server stops answering, and whether the session waits there in Connect.
struct WaitCase {
    const char* verb;
    bool inConnect;
};

const WaitCase kWaits[] = {{"GREETING", true}, {"EHLO", true},  {"MAIL", false},
                           {"RCPT", false},    {"DATA", false}, {".", false}};

std::string CaseName(const WaitCase& c) {
    return c.verb == std::string(".") ? "TEXT" : c.verb;
}

// Runs a session against a server that goes silent at c.verb; returns the failing result.
// token: what the session's waits watch.
int RunUntilSilent(const WaitCase& c, const CSmtpOptions& options,
                   const CCancelToken* token = nullptr) {
    CSmtpSession session(options);
    session.WatchCancel(token);
    int result = session.Connect("127.0.0.1").Number;
    if (!c.inConnect) {
        EXPECT_EQ(result, 0);
        result = session.SendMail("x@y.example", "me@home.example", "Hello\r\n").Number;
    }
    // The connection is in an unknown state now: it is not used again.
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", "Hello\r\n").Number, result);
    // No QUIT either: Close must not wait for a server that stopped answering.
    auto start = std::chrono::steady_clock::now();
    session.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kShortMs));
    return result;
}

// Whether the session waits at c.verb now, as the server has seen it.
bool WaitsAt(const WaitCase& c, const CFakeSmtpServer& server) {
    const std::string verb = c.verb;
    if (verb == "GREETING")
        return true;
    if (verb == ".")
        return !server.Messages().empty();
    return server.CountOf(verb) > 0;
}

class SmtpWaitTest : public ::testing::TestWithParam<std::tuple<WaitCase, bool>> {};

TEST_P(SmtpWaitTest, SilentServerTimesOut) {
    const auto& [c, pipelining] = GetParam();
    CFakeSmtpServer::Config config;
    config.Extensions =
        pipelining ? std::vector<std::string>{"PIPELINING"} : std::vector<std::string>{};
    CFakeSmtpServer server(config);
    server.On(c.verb, 1, "", FakeAction::Silent);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunUntilSilent(c, ShortOptions(server.Port())), SocketError::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// Except for the reply to the end of a text: whether the server took the mail must be known,
// so that wait runs to its time limit.
TEST_P(SmtpWaitTest, CancelEndsTheWait) {
    const auto& [c, pipelining] = GetParam();
    CFakeSmtpServer::Config config;
    config.Extensions =
        pipelining ? std::vector<std::string>{"PIPELINING"} : std::vector<std::string>{};
    CFakeSmtpServer server(config);
    server.On(c.verb, 1, "", FakeAction::Silent);
    CCancelToken token;
    const CActWhile cancel([&] { return WaitsAt(c, server); }, [&] { token.Cancel(); });
    const bool endOfText = std::string(c.verb) == ".";
    // Long time-outs where only the cancel can end the wait.
    CSmtpOptions options = endOfText ? ShortOptions(server.Port()) : TestOptions(server.Port());
    EXPECT_EQ(RunUntilSilent(c, options, &token),
              endOfText ? SocketError::TimedOut : SocketError::Interrupted);
    EXPECT_GE(cancel.Actions(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmtpWaitTest,
                         ::testing::Combine(::testing::ValuesIn(kWaits), ::testing::Bool()),
                         [](const auto& testInfo) {
                             return CaseName(std::get<0>(testInfo.param)) +
                                    (std::get<1>(testInfo.param) ? "_pipelined" : "_lockstep");
                         });

// A reply that comes a byte at a time must still be whole within its time limit; the
// failure names the step, the server and how long it waited. The server's clock moves on
// between the bytes, so no real time passes.
TEST(SmtpWait, TrickledReplyTimesOutOnTheWholeReply) {
    const struct {
        const char* Verb;
        bool InConnect;
        const char* Awaited;
    } cases[] = {{"GREETING", true, "with its greeting"},
                 {"EHLO", true, "EHLO"},
                 {"MAIL", false, "MAIL FROM"},
                 {".", false, "the end of the message"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Verb);
        CFakeSmtpServer server;
        server.On(c.Verb, 1, "", FakeAction::TrickleReply);
        CSmtpSession session(ShortOptions(server.Port()));
        session.UseClock(&server.Clock());
        CResult result = session.Connect("127.0.0.1");
        if (!c.InConnect) {
            ASSERT_TRUE(result.Ok()) << result.Describe();
            result = session.SendMail("x@y.example", "me@home.example", "Hello\r\n");
        }
        EXPECT_EQ(result.Number, SocketError::TimedOut);
        const std::string expected = "The SMTP server 127.0.0.1:" + std::to_string(server.Port()) +
                                     " did not answer " + c.Awaited + " within 0 s.";
        EXPECT_EQ(EnglishText(result.Sentence), expected);
        session.Close();
    }
}

// Every run has its token: a cancel of another's leaves this session's waits alone.
TEST(SmtpWait, CancelOfAnotherTokenLeavesTheWaitAlone) {
    CFakeSmtpServer server;
    server.On("GREETING", 1, "220 slow\r\n", FakeAction::HeldReply);
    CCancelToken mine;
    CCancelToken others;
    // The greeting is held while the other token is cancelled, time and again.
    std::atomic<int> cancels{0};
    const CActWhile cancel([] { return true; },
                           [&] {
                               others.Cancel();
                               if (++cancels == 20)
                                   server.ReleaseHeldReplies();
                           });
    CSmtpSession session(TestOptions(server.Port()));
    session.WatchCancel(&mine);
    EXPECT_EQ(session.Connect("127.0.0.1").Number, 0);
    EXPECT_GE(cancels.load(), 20);
}

// A cancel ends the waits in progress when it comes; the calls after it wait as usual.
TEST(SmtpWait, CancelOutsideABlockedCallIsHarmless) {
    CFakeSmtpServer server;
    CCancelToken token;
    token.Cancel();
    CSmtpSession session(TestOptions(server.Port()));
    session.WatchCancel(&token);
    EXPECT_EQ(session.Connect("127.0.0.1").Number, 0);
    token.Cancel();
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", "Hello\r\n").Number, 0);
}

// Ctrl-C on the command line.
CCancelToken* SignalledToken = nullptr;

TEST(SmtpWait, CancelFromASignalHandlerEndsTheWait) {
    CFakeSmtpServer server;
    server.On("MAIL", 1, "", FakeAction::Silent);
    CCancelToken token;
    CSmtpSession session(TestOptions(server.Port()));
    session.WatchCancel(&token);
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);

    SignalledToken = &token;
    struct sigaction cancel {
    }, previous{};
    cancel.sa_handler = [](int) { SignalledToken->Cancel(); };
    sigemptyset(&cancel.sa_mask);
    sigaction(SIGALRM, &cancel, &previous);
    itimerval timer{};
    timer.it_value.tv_usec = 100 * 1000;
    setitimer(ITIMER_REAL, &timer, nullptr);
    int result = session.SendMail("x@y.example", "me@home.example", "Hello\r\n").Number;
    sigaction(SIGALRM, &previous, nullptr);
    SignalledToken = nullptr;
    EXPECT_EQ(result, SocketError::Interrupted);
}

// A listener whose accept queue is full drops further SYNs, so connect() stays pending.
class CFullListener {
public:
    CFullListener() {
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(Listener, 0);
        ::getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length);
        Port = ntohs(address.sin_port);
        for (int i = 0; i < 4; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            Fillers.push_back(fd);
        }
        // Full once a filler waits in the queue: the listener turns readable then.
        pollfd queued{Listener, POLLIN, 0};
        ::poll(&queued, 1, 5000);
    }
    ~CFullListener() {
        for (int fd : Fillers)
            ::close(fd);
        ::close(Listener);
    }
    int Port = 0;

private:
    int Listener = -1;
    std::vector<int> Fillers;
};

TEST(SmtpWait, PendingConnectTimesOutOrIsCancelled) {
    CFullListener listener;
    {
        CSmtpOptions options = TestOptions(listener.Port);
        options.ConnectTimeoutMs = kShortMs;
        CSmtpSession session(options);
        EXPECT_EQ(session.Connect("127.0.0.1").Number, SocketError::TimedOut);
    }
    {
        CCancelToken token;
        const CActWhile cancel([] { return true; }, [&] { token.Cancel(); });
        CSmtpSession session(TestOptions(listener.Port));
        session.WatchCancel(&token);
        EXPECT_EQ(session.Connect("127.0.0.1").Number, SocketError::Interrupted);
    }
}

}  // namespace
