// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"

// One message for the channel: the address checked, the text composed.
struct CMailItem {
    std::string Recipient;
    std::string Sender;
    std::string Text;
    // Further recipients of the same text (Cc, Bcc), after Recipient in the envelope.
    std::vector<std::string> CopyRecipients;
};

// What the replies to one group said. Finished: the message whose text the group carried.
// Started: the envelope the group carried; success means the channel took the envelope and
// the text goes with a later group. Started.RecipientRefused: the recipient was refused for
// good (the record is a bad address, the run goes on).
struct CGroupReplies {
    CResult Finished;
    CResult Started;
};

// A delivery channel of the send run: the SMTP session, or an outbox folder that takes one
// .eml file per message. Messages go out in groups: each group carries the text of the message
// whose envelope was taken last (when there is one) and the envelope of the next message
// (when given). At depth 1 the run never puts both in one group, and each command waits for
// its reply (lock step); at depth 2 the text of one message and the envelope of the next go
// out together, so one round trip settles one message. At most one group is unanswered.
class IMailTransport {
public:
    virtual ~IMailTransport() = default;
    virtual CResult Connect(const std::string& host) = 0;
    // True after Connect when the peer takes 8-bit bodies (8BITMIME).
    virtual bool Supports8BitMime() const = 0;
    // After Connect: the largest message the peer takes (SIZE), 0 for no stated limit.
    virtual unsigned long long MaxMessageSize() const { return 0; }
    // After Connect: 1 lock step, 2 the next envelope may go with the pending text.
    virtual int PipelineDepth() const { return 1; }
    // Writes one group: the pending text (if any), then next's envelope (when next is given).
    // A write failure is reported by ReadGroupReplies.
    virtual void SendGroup(const CMailItem* next) = 0;
    // Reads the replies of the group written last. When the pending text was refused while
    // next's envelope was in flight, the connection is dropped (the server discards the
    // unfinished message) and Close sends nothing.
    virtual void ReadGroupReplies(CGroupReplies& replies) = 0;
    // True while an envelope was taken whose text has not gone out yet.
    virtual bool HasPendingText() const = 0;
    // Ends the session politely when it still can, then closes it.
    virtual void Close() = 0;
    // What Connect found worth saying that did not stop it (mail going unencrypted, a
    // certificate taken unverified); each is handed out once.
    virtual std::vector<std::string> TakeNotices() { return {}; }
};

// A channel that takes each message whole (a folder, a test's script): Deliver runs when the
// envelope goes out, so a refusal of the recipient is known at once, and the text that
// follows is settled without a further step.
class CWholeMessageTransport : public IMailTransport {
public:
    void SendGroup(const CMailItem* next) override;
    void ReadGroupReplies(CGroupReplies& replies) override;
    bool HasPendingText() const override { return Delivered; }

protected:
    virtual CResult Deliver(const CMailItem& item) = 0;

private:
    bool Delivered = false;  // the last envelope's message is delivered, its text not asked for
    std::optional<CMailItem> Next;
};
