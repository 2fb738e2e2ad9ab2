// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A small SMTP server on 127.0.0.1 and a free port, in a thread of its own. It accepts
// every command, records each message's recipient, and can hold back its answer to the
// end of one message's data until released, so a client is blocked at a known point.
class CLoopbackSmtpServer {
public:
    CLoopbackSmtpServer();
    ~CLoopbackSmtpServer();
    CLoopbackSmtpServer(const CLoopbackSmtpServer&) = delete;
    CLoopbackSmtpServer& operator=(const CLoopbackSmtpServer&) = delete;

    int Port() const { return ListenPort; }
    // Message number (1 for the first of the whole server's life) whose final answer waits.
    void HoldReplyToMessage(int number) { HeldMessage = number; }
    // Message number whose answer to DATA waits: the client is blocked before its text.
    void HoldDataCommandOf(int number) { HeldData = number; }
    bool Holding() const { return IsHolding; }
    // Message number whose end of data is answered with reply (a full reply line) instead.
    void RefuseMessage(int number, std::string reply) {
        RefusedMessage = number;
        RefusalReply = std::move(reply);
    }
    // Every RCPT is answered with reply (a full reply line; set before the client connects).
    void RefuseEveryRecipient(std::string reply) { RecipientRefusal = std::move(reply); }
    void Release();

    std::vector<std::string> Recipients() const;  // of the messages answered with 250
    // Offers AUTH PLAIN and records the decoded credentials of every login.
    void OfferLogin() { LoginOffered = true; }
    std::vector<std::string> Logins() const;
    int Connections() const { return ConnectionCount; }

private:
    void Serve();
    void Converse(int client);
    bool WaitForRelease(int client);

    int ListenSocket = -1;
    int ListenPort = 0;
    std::atomic<bool> Stopping{false};
    std::atomic<int> HeldMessage{0};
    std::atomic<int> HeldData{0};
    std::atomic<int> RefusedMessage{0};
    std::string RefusalReply;      // set before the client connects
    std::string RecipientRefusal;  // likewise
    std::atomic<bool> IsHolding{false};
    std::atomic<int> ConnectionCount{0};
    std::atomic<bool> LoginOffered{false};
    int MessageCount = 0;
    mutable std::mutex Lock;
    std::condition_variable Released;
    bool ReleaseGiven = false;
    std::vector<std::string> Delivered;
    std::vector<std::string> LoginsSeen;
    std::thread Worker;
};
