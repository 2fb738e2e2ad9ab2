// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ManualClock.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

// What the fake does at one step of the dialogue.
enum class FakeAction {
    Reply,           // send the reply whole
    SplitReply,      // send the reply a few bytes at a time, with pauses
    HeldReply,       // send the reply whole once the test calls ReleaseHeldReplies()
    TrickleReply,    // send the reply a byte at a time, Clock() 80 ms on before each next one
    ReplyThenClose,  // send the reply, then close the connection (421)
    Silent,          // send nothing and read nothing more; the connection stays open
    Close,           // close the connection without a reply
    CloseMidData,    // DATA: reply 354, take the first piece of the text, then close;
                     // BDAT: take the first piece of the chunk, then close
};

// A scripted SMTP server for one connection on 127.0.0.1, run in its own thread. It answers
// like a plain server unless a rule says otherwise, and records everything it receives.
class CFakeSmtpServer {
public:
    struct Config {
        std::string Greeting = "220 fake.test ESMTP\r\n";
        std::vector<std::string> Extensions = {"PIPELINING", "8BITMIME"};
        // Used after STARTTLS instead of Extensions (when not empty).
        std::vector<std::string> ExtensionsAfterTls;
        std::string CertFile, KeyFile;  // PEM; set to do TLS
        bool ImplicitTls = false;
        // Any AUTH line other than the one expected (ExpectAuth) gets AuthChallenge when that
        // is set (a 334 with the reason, as OAuth servers answer a bad token), and the
        // client's answer to it a 535; else a 535.
        std::string AuthChallenge;
    };

    explicit CFakeSmtpServer(Config config);
    CFakeSmtpServer();
    ~CFakeSmtpServer();
    CFakeSmtpServer(const CFakeSmtpServer&) = delete;
    CFakeSmtpServer& operator=(const CFakeSmtpServer&) = delete;

    // Verbs: "GREETING", "EHLO", "HELO", "STARTTLS", "AUTH" (the final reply of a login),
    // "SASL" (the reply to the answer to an AUTH challenge), "MAIL", "RCPT", "DATA", "." (end
    // of a message's text), "BDAT" (once its chunk is in), "RSET", "QUIT". occurrence counts
    // from 1; 0 means every time. An empty reply keeps the default text.
    void On(const std::string& verb, int occurrence, const std::string& reply,
            FakeAction action = FakeAction::Reply);

    int Port() const { return ListenPort; }
    // The time a trickled reply takes: a session given this clock sees 80 ms pass between its
    // bytes, each time once it has looked at the time since the last.
    const IWaitClock& Clock() const { return TrickleClock; }
    // From now on only this AUTH command line (as received, without CR LF) logs in.
    void ExpectAuth(const std::string& line);
    // Lets every held reply go, now and from now on: a test holds a reply back while it acts
    // on the waiting client, then releases it, so no step of it depends on how fast either runs.
    void ReleaseHeldReplies();
    // Waits until the connection has ended or the server stopped (at most a few seconds).
    void WaitForEnd();

    std::vector<std::string> Commands() const;  // command lines as received, without CR LF
    std::vector<std::string> Reads() const;     // every piece as one read returned it
    // Each text between 354 and the end mark, raw, or the chunks of a BDAT message joined.
    std::vector<std::string> Messages() const;
    // Everything received after the greeting, in one piece.
    std::string Stream() const;
    bool TlsEstablished() const { return TlsUp.load(); }
    // After QUIT's reply (and, over TLS, the server's close_notify): the client ended the
    // connection in order, with its own close_notify over TLS and no reset.
    bool EndedInOrder() const { return InOrder.load(); }
    // Commands whose verb (first word, upper case) equals verb.
    int CountOf(const std::string& verb) const;

private:
    struct Rule {
        std::string Reply;
        FakeAction Action = FakeAction::Reply;
    };

    void Run();
    bool Serve();
    bool ReadMore(std::string& buffer);
    bool Write(const std::string& bytes);
    bool Respond(const std::string& verb, const std::string& defaultReply,
                 std::string* sent = nullptr);
    bool RespondWith(const Rule& rule, const std::string& defaultReply,
                     std::string* sent = nullptr);
    bool HandleLine(const std::string& line);
    bool AcceptTls();
    std::string EhloReply() const;
    Rule FindRule(const std::string& verb);
    void WaitUntilStopped();
    void WaitUntilReleased();
    // After QUIT: how the client leaves.
    void WatchTheEnd();

    Config Settings;
    int ListenFd = -1;
    int ClientFd = -1;
    int ListenPort = 0;
    SSL_CTX* TlsContext = nullptr;
    SSL* Tls = nullptr;
    std::atomic<bool> Stopping{false};
    std::atomic<bool> Ended{false};
    std::atomic<bool> TlsUp{false};
    std::atomic<bool> InOrder{false};
    CManualClock TrickleClock;
    std::mutex ReleaseLock;
    std::condition_variable ReleaseSignal;
    bool HeldRepliesReleased = false;

    mutable std::mutex Lock;
    std::map<std::string, std::map<int, Rule>> Rules;
    std::map<std::string, int> Seen;
    std::string ExpectedAuth;
    std::vector<std::string> CommandLog, ReadLog, MessageLog;

    // Dialogue state, only touched by the server thread.
    bool InData = false;
    int LoginStep = 0;           // AUTH LOGIN: 1 waiting for the user, 2 for the password
    bool ChallengeSent = false;  // the next line answers an AUTH challenge
    bool CloseAfterReply = false;
    bool CloseMidData = false;
    std::string Pending;
    std::size_t ChunkLeft = 0;  // BDAT: chunk bytes still to come
    bool InChunk = false;
    bool ChunkLast = false;
    std::string ChunkData;  // the BDAT message so far
    Rule ChunkRule;         // for the BDAT command in progress

    std::thread Worker;
};
