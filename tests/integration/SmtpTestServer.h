// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "ChildProcess.h"

// One message as the test server received it.
struct CReceivedMail {
    std::string MailFrom;
    std::vector<std::string> RcptTo;
    bool Tls = false;
    std::string Login;
    std::string Data;  // the message bytes after DATA, dot-stuffing removed

    // The value of the first header line named name (without "name: ").
    std::string Header(const std::string& name) const;
};

// The aiosmtpd server of tests/integration/smtp_recording_server.py on 127.0.0.1 with a
// free port, stopped with the object. Like aiosmtpd it offers no PIPELINING unless asked.
class CSmtpTestServer {
public:
    struct COptions {
        std::string CertFile, KeyFile;  // both set: STARTTLS offered and required
        std::string User, Password;     // set: AUTH required
        double DelaySeconds = 0;        // before each 250 after the data
        std::string RefuseRecipient;    // RCPT TO holding this text gets 550
        std::string RejectMessageTo;    // the data of a message to such a recipient gets 554
        // Every RCPT TO gets this reply, "{address}" standing for the recipient.
        std::string RefuseEveryRecipient;
        double HoldSeconds = 0;         // every reply held this long
        // One MAIL FROM reply held this long, once: the HoldAfter'th of the first connection
        // to get there. The hold and every accepted mail are noted in Timeline().
        double HoldMailSeconds = 0;
        int HoldAfter = 1;
        // Every reply to the end of a message's data held until ReleaseData() or
        // ReleaseAllData() lets it go; each held one is noted in Timeline().
        bool HoldData = false;
        bool OfferPipelining = false;  // EHLO's reply names PIPELINING
        bool Offer8BitMime = true;     // EHLO's reply names 8BITMIME
    };
    // The server's notes: when each mail was accepted, on which connection (counted from 1 in
    // the order they came), and when the one MAIL FROM hold began and ended.
    struct CTimeline {
        struct CAccept {
            double Time;
            int Connection;
        };
        std::vector<CAccept> Accepted;
        double HoldStart = 0, HoldEnd = 0;
        int HeldConnection = 0;
        int HeldData = 0;                 // replies to the data that had to wait for a release
        int Connections = 0, Closed = 0;  // connections begun and ended
        // Replies the client's next bytes had come before: it did not wait for them.
        int Overtaken = 0;
    };

    explicit CSmtpTestServer(std::string workDir) : WorkDir(std::move(workDir)) {}
    ~CSmtpTestServer();
    bool Start(const COptions& options);
    void Stop();
    int Port() const { return ListenPort; }
    std::vector<CReceivedMail> Received() const;
    std::size_t ReceivedCount() const;
    std::string Log() const;  // the server's stderr
    CTimeline Timeline() const;
    // With HoldData: count more replies to the data go, one held now or the next to come.
    void ReleaseData(int count = 1);
    // With HoldData: every reply goes, now and from now on.
    void ReleaseAllData();

private:
    void Control(const std::string& bytes);
    std::string WorkDir;
    CChildProcess Process;
    int ListenPort = 0;
};

// The mails kept in folder as NAME.eml and NAME.envelope pairs (the recording servers' way),
// in the order of their names; an envelope is renamed into place last, so each counts whole.
std::vector<CReceivedMail> ReadReceivedMails(const std::string& folder);
std::size_t CountReceivedMails(const std::string& folder);

// A throw-away CA and a server certificate for "localhost" and 127.0.0.1 signed by it, made
// with the openssl command. Files: ca.pem, server.pem, server.key in dir.
bool MakeTestCertificates(const std::string& dir);
