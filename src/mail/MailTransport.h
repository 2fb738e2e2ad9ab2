// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Result.h"

class CCancelToken;

// One message for the channel: the address checked, the text composed.
struct CMailItem {
    std::string Recipient;
    std::string Sender;
    std::string Text;
    // Further recipients of the same text (Cc, Bcc), after Recipient in the envelope.
    std::vector<std::string> CopyRecipients;
    int Record = -1;  // the list record it is for (names an outbox file); -1: none
};

// The fate of one message handed to a channel. Result.RecipientRefused: the recipient was
// refused for good (the record is a bad address, the run goes on).
struct [[nodiscard]] CMailOutcome {
    CResult Result;
    // A failure after the text went out that no reply explains (the connection broke, a
    // time-out): the server may have taken the message, so it must not go out again in this run.
    bool TextMayHaveGone = false;
    // The server turned the mail away for the way it was sent, not for what it is (a 503 to an
    // envelope pipelined behind a text, which some servers take for smuggled commands): the
    // connection no longer sends that way, and the mail may go once more, nothing marked.
    bool SendAgain = false;
};

// A delivery channel of the send run: an SMTP session, or an outbox folder that takes one .eml
// file per message. Messages are handed over in order and settled in the same order; up to
// PipelineDepth() of them may be unsettled at once. In lock step (depth 1) a message is sent
// whole when it is settled. With PIPELINING (depth 2) the text of one message goes out in the
// same write as the envelope of the next, so one round trip settles one message. With CHUNKING
// (a deeper window) whole transactions stream and no reply is waited for per message.
// A channel is used by one thread at a time; the send run may give each its own.
class IMailTransport {
public:
    virtual ~IMailTransport() = default;
    virtual CResult Connect(const std::string& host) = 0;
    // The run's token, whose cancel ends the channel's waits; null: nothing cancels them.
    virtual void WatchCancel(const CCancelToken* /*token*/) {}
    // True after Connect when the peer takes 8-bit bodies (8BITMIME).
    virtual bool Supports8BitMime() const = 0;
    // After Connect: the largest message the peer takes (SIZE), 0 for no stated limit.
    virtual unsigned long long MaxMessageSize() const { return 0; }
    // After Connect: how many messages may be unsettled at once.
    virtual int PipelineDepth() const { return 1; }
    // Hands over the next message; what the protocol lets go now is written. Its failures
    // show when it is settled.
    virtual void Submit(const CMailItem& item) = 0;
    // Waits for the fate of the oldest message not settled yet, writing what it still needs
    // (its text, in lock step its whole dialogue). Only while Unsettled() > 0.
    virtual CMailOutcome SettleOldest() = 0;
    virtual int Unsettled() const = 0;
    // True when the oldest unsettled message's fate is known already: settling it waits for
    // nothing.
    virtual bool OldestKnown() const = 0;
    // False once the connection can carry no further message.
    virtual bool Usable() const = 0;
    // Begins Close: says goodbye without waiting for the answer, so that several channels
    // can end at once. Nothing may be handed over after it.
    virtual void SendQuit() {}
    // Ends the session politely when it still can, then closes it. A message whose text the
    // server still waits for is dropped with the connection, never finished.
    virtual void Close() = 0;
    // What Connect found worth saying that did not stop it (mail going unencrypted, a
    // certificate taken unverified); each is handed out once.
    virtual std::vector<CCoreText> TakeNotices() { return {}; }
};

// A channel that takes each message whole (a folder, a test's script): Deliver runs when the
// message is handed over, and settling only reports what it did.
class CWholeMessageTransport : public IMailTransport {
public:
    void Submit(const CMailItem& item) override;
    CMailOutcome SettleOldest() override;
    int Unsettled() const override { return static_cast<int>(Outcomes.size()); }
    bool OldestKnown() const override { return !Outcomes.empty(); }
    bool Usable() const override { return true; }

protected:
    virtual CResult Deliver(const CMailItem& item) = 0;

private:
    std::deque<CMailOutcome> Outcomes;
};
