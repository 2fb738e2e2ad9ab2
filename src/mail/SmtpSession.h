// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mail/MailTransport.h"
#include "mail/SmtpReply.h"

class CSocketConnection;
class IWaitClock;

// How a session reaches its server. The time-outs follow RFC 5321 section 4.5.3.2; tests
// set them short.
struct CSmtpOptions {
    int Port = 25;
    // "tls": TLS from the first byte; "starttls": STARTTLS or nothing is sent; "auto": STARTTLS
    // when the server offers it; "none": never TLS.
    std::string Security = "auto";
    std::string User;      // empty: no AUTH
    std::string Password;  // or the OAuth access token; never logged, shown or written anywhere
    // auto: PLAIN, else LOGIN, as the server offers; plain, login, xoauth2, oauthbearer: that
    // mechanism, which the server must offer.
    std::string Auth = "auto";
    // A PEM file of further CA certificates trusted beside the system's store (a private CA,
    // or a test's throw-away one). Empty: the system's store only.
    std::string ExtraCaFile;
    // The SHA-256 fingerprint of a certificate the user trusts for this server, also when it
    // cannot be verified (a self-signed one). Empty: none.
    std::string TrustedFingerprint;
    int ConnectTimeoutMs = 60 * 1000;
    int GreetingTimeoutMs = 5 * 60 * 1000;
    // With starttls, how long a port may stay silent before the greeting: one that speaks TLS
    // from the start waits for the client's handshake and never greets.
    int StartTlsSilenceMs = 10 * 1000;
    int CommandTimeoutMs = 5 * 60 * 1000;  // EHLO, STARTTLS and the TLS handshake, AUTH, RSET, QUIT
    int MailTimeoutMs = 5 * 60 * 1000;
    int RcptTimeoutMs = 5 * 60 * 1000;
    int DataInitiationTimeoutMs = 2 * 60 * 1000;
    int DataBlockTimeoutMs = 3 * 60 * 1000;
    int DataTerminationTimeoutMs = 10 * 60 * 1000;
    // With CHUNKING, how many whole transactions may be unanswered: enough to keep a distant
    // server busy, few enough that a run killed meanwhile leaves little whose fate is unknown.
    int ChunkingWindow = 64;
    bool Pipelining = true;  // false: lock step, also where the server offers PIPELINING
};

// The SMTP client of a send run: one connection, greeted once, any number of messages, each
// with its recipient and any copy recipients (Cc, Bcc) in one envelope. It shows nothing: every
// failure comes back as a result whose number is a socket-layer number (platform/SocketErrors.h) or
// the code of the server's refusing reply, with a sentence and the server's reply text. Every
// reply is matched to the command it answers, in the order the commands went out.
class CSmtpSession : public IMailTransport {
public:
    explicit CSmtpSession(CSmtpOptions options);
    ~CSmtpSession() override;
    CSmtpSession(const CSmtpSession&) = delete;
    CSmtpSession& operator=(const CSmtpSession&) = delete;

    CResult Connect(const std::string& host) override;
    void WatchCancel(const CCancelToken* token) override;
    // Where the connection's waits and the reply time limits read the time; null: steady_clock.
    void UseClock(const IWaitClock* clock);
    bool Supports8BitMime() const override { return Capabilities.EightBitMime; }
    unsigned long long MaxMessageSize() const override { return Capabilities.MaxSize; }
    // 1 lock step; 2 with PIPELINING; Options.ChunkingWindow with PIPELINING and CHUNKING.
    int PipelineDepth() const override;
    void Submit(const CMailItem& item) override;
    CMailOutcome SettleOldest() override;
    int Unsettled() const override { return static_cast<int>(InFlight.size()); }
    bool OldestKnown() const override { return !InFlight.empty() && InFlight.front().Settled; }
    bool Usable() const override { return Ready && !DeadError; }
    void SendQuit() override;
    // Sends QUIT when the connection is still usable, then closes it. While the server waits
    // for a text that never went out, or replies are unread, the connection is only dropped.
    void Close() override;

    // One whole message, when none is in flight: its envelope, then its text.
    CResult SendMail(const std::string& recipient, const std::string& sender,
                     const std::string& text);
    // True after Connect when messages go as BDAT chunks (PIPELINING and CHUNKING offered).
    bool UsesChunking() const { return Ready && Capabilities.Pipelining && Capabilities.Chunking; }

    std::vector<CCoreText> TakeNotices() override { return std::move(Notices); }

private:
    struct CEnvelope {
        std::string Mail;
        std::vector<std::string> Rcpts;       // one RCPT TO line per recipient, To first
        std::vector<std::string> Recipients;  // their addresses
        // Pipelined: DATA went with the group. Not with copy recipients: had one been
        // refused, the text would reach the others empty.
        bool DataInGroup = false;
    };
    // What a reply answers.
    enum class Answer { Reset, Mail, Rcpt, Data, Text };
    // A message handed over and not settled yet.
    struct CInFlight {
        std::uint64_t Serial = 0;
        CEnvelope Envelope;
        // What goes once its envelope is answered: after the 354, or as its BDAT chunk
        // (with copy recipients, only when every recipient was taken).
        std::string Block;
        bool TextWritten = false;  // the text (or the BDAT chunk) went out, whole or in part
        bool TextAwaited = false;  // the text may go: its 354 came, or its recipients were taken
        bool Chunked = false;      // it goes as one BDAT transaction
        // Its envelope went while the reply to an earlier text was still due.
        bool BehindText = false;
        CSmtpReply Mail, Data;
        std::vector<CSmtpReply> Rcpts;  // one per recipient, To first
        bool Settled = false;
        CMailOutcome Outcome;
    };
    struct CAwaited {
        Answer What;
        std::uint64_t Serial;
        std::size_t Recipient = 0;  // Rcpt: which one
    };
    // In lock step, a command that goes once the one before it was answered and taken.
    struct CUnsent {
        std::string Command;
        CAwaited Awaited;
        int TimeoutMs = 0;
    };

    // A failure numbered code, its kind told by the number; an empty sentence gives the usual
    // one for the number. reply: the server's reply that caused it.
    static CResult Failure(int code, CCoreText sentence = {}, const CSmtpReply* reply = nullptr);
    // The connection cannot be used any more: its state is unknown or the server ended it.
    void Drop(int error);
    // Drops the connection, and says why.
    CResult Fail(CResult failure);
    // A refusing reply; the server closing the connection (421) drops it.
    CResult Refusal(const CSmtpReply& reply, CCoreText sentence = {});
    CResult SendCommand(std::string_view command, int timeoutMs);
    // awaited names what the reply answers, for the message when none comes in time.
    CResult ReadReply(CSmtpReply& reply, int timeoutMs, std::string_view awaited);
    CResult Exchange(std::string_view command, int timeoutMs, CSmtpReply& reply,
                     std::string_view awaited);
    // Success when the reply is of the expected class (2 for 2xx, 3 for 3xx), else its refusal.
    CResult CheckReply(const CSmtpReply& reply, int expectedClass, CCoreText sentence = {});
    CResult SecureConnection();
    CResult Greet();
    CResult UpgradeToTls();
    CResult Authenticate();
    std::string ChooseLoginMechanism() const;
    CResult ExchangeSecret(const std::string& mechanism, std::string response, CSmtpReply& reply);
    CResult EndRefusedOAuth(const std::string& mechanism, CSmtpReply& reply);
    // Success when the server took the login (235), else its refusal, said by sentence.
    CResult LoginOutcome(const CSmtpReply& reply, CCoreText sentence);
    CResult CheckAddresses(const CMailItem& item);
    CResult ResetTransaction();
    // After DATA was taken for an envelope that failed: ends the empty message.
    void EndEmptyMessage();

    // The pipeline (SmtpSessionPipeline.cpp).
    CInFlight* Find(std::uint64_t serial);
    void Settle(CInFlight& mail, CResult result);
    void SettleRefusedEnvelope(CInFlight& mail, const CSmtpReply& failing, bool refusedRecipient);
    void WriteGroup(const std::string& group, int timeoutMs);
    bool ReadAwaited();
    void ApplyReply(const CAwaited& awaited, const CSmtpReply& reply);
    void EnvelopeAnswered(CInFlight& mail);
    // Which reply of the envelope refused it (null: none), and whether that makes the record
    // a bad address.
    const CSmtpReply* EnvelopeRefusal(CInFlight& mail, bool& refusedRecipient);
    void RecipientsAnswered(CInFlight& mail);
    void WriteHeldText(CInFlight& mail);
    void TransactionAnswered(CInFlight& mail, const CSmtpReply& reply);
    void TextAnswered(CInFlight& mail, const CSmtpReply& reply);
    // Lock step: the next command waiting for the reply before it goes out.
    void WriteNextUnsent();
    // Lock step: a refusal ends mail's envelope, and what of it was not sent never is. False
    // when nothing of it was waiting (with PIPELINING everything went at once).
    bool EndEnvelopeEarly(CInFlight& mail);
    // False (and every message settled) when reply cannot answer what was awaited: a reply of
    // the other positive class means the replies and the commands no longer match.
    bool ReplyInStep(const CAwaited& awaited, const CSmtpReply& reply);
    // Once every reply due is in, nothing more may come: anything that came with them answers
    // no command. False (and every message settled) when something did.
    bool NothingUnasked();
    void SettleAnswersNothing(const CSmtpReply& reply);
    // The connection failed: every message in flight gets its fate from failure.
    // nothingTaken: the server said so (it is leaving), even for texts that went out.
    void SettleAllAfter(const CResult& failure, bool nothingTaken);

    CSmtpOptions Options;
    std::unique_ptr<CSocketConnection> Connection;
    const IWaitClock* Clock = nullptr;
    CSmtpReplyReader Reader;
    CSmtpCapabilities Capabilities;
    std::string Host;
    std::string HeloName;
    bool Ready = false;              // Connect went all the way
    int DeadError = 0;               // non-zero once the connection cannot be used any more
    std::vector<CCoreText> Notices;  // said once after Connect: unverified TLS, no TLS

    std::deque<CInFlight> InFlight;  // oldest first
    std::deque<CAwaited> Awaited;    // replies due, in the order their commands went out
    std::deque<CUnsent> Unsent;      // lock step: commands behind the one awaited
    std::uint64_t NextSerial = 1;
    // A transaction failed: what the server holds of it is unknown, so the next one begins
    // with RSET.
    bool NeedsReset = false;
    bool LastTransactionFailed = false;  // the last one settled failed
    // The server refuses commands sent behind the end of a text before its reply: from then on
    // each text's reply is read before the next envelope goes.
    bool WaitForTextReply = false;
    bool QuitSent = false;  // its reply is read by Close
};

// The text as it goes out after DATA: every line end CR LF (bare CR and bare LF become
// CR LF), a period doubled at the start of a line, a CR LF added when the text does not end
// with one, then the end mark ".\r\n".
std::string EncodeDataBlock(std::string_view text);
// EncodeDataBlock, appended to out.
void AppendDataBlock(std::string_view text, std::string& out);
// The text as one BDAT chunk: every line end CR LF, a CR LF added when the text does not end
// with one; no dot-stuffing and no end mark.
std::string EncodeChunk(std::string_view text);
// The RCPT TO command line for one address.
std::string RcptCommand(const std::string& recipient);
// The MAIL FROM command line alone.
std::string MailFromCommand(const std::string& sender, bool eightBit);
// The name for EHLO: the local host's fully qualified name, else the address literal given.
std::string LocalHeloName(const std::string& addressLiteral);
