#pragma once

#include <string>

class IMailPipeline;

// What the send run needs of a delivery channel: the SMTP session, or an outbox folder that
// takes one .eml file per message. Results are 0 or an error number: a socket-layer number
// (10004 cancelled, 10060 timed out, 10061 refused, ...) or a server reply code (421, 550, ...).
class IMailTransport {
public:
    virtual ~IMailTransport() = default;
    virtual int Connect(const std::string& host) = 0;
    // True after Connect when the peer takes 8-bit bodies (8BITMIME).
    virtual bool Supports8BitMime() const = 0;
    virtual int SendMail(const std::string& recipient, const std::string& sender,
                         const std::string& text) = 0;
    // True when the last SendMail failed because the server refused the recipient with a
    // permanent (5xx) reply: that record is a bad address and the run goes on.
    virtual bool LastFailureRefusedRecipient() const = 0;
    virtual int Close() = 0;
    // After Connect: the channel's overlapped path when it has one (null: SendMail only).
    virtual IMailPipeline* Pipeline() { return nullptr; }
};

// One message for the overlapped path: the address checked, the text composed.
struct CMailItem {
    std::string Recipient;
    std::string Sender;
    std::string Text;
};

// What the replies to one group said. Finished: the message whose text the group carried
// (0 delivered). Started: the envelope the group carried (0 means its DATA was accepted and
// its text goes with the next group).
struct CGroupReplies {
    int Finished = 0;
    int Started = 0;
    bool StartRefusedRecipient = false;  // Started is a permanent refusal of the recipient
};

// Messages that overlap on one connection: each group carries the text and end mark of the
// message whose DATA was accepted last, then the envelope of the next one, so one round trip
// settles one message. At most one group is unanswered at a time.
class IMailPipeline {
public:
    virtual ~IMailPipeline() = default;
    // Writes one group: the pending text (if any), then next's envelope (when next is given).
    // A write failure is reported by ReadGroupReplies.
    virtual void SendGroup(const CMailItem* next) = 0;
    // Reads the replies of the group written last. When the pending text was refused while
    // next's envelope was in flight, the connection is dropped (the server discards the
    // unfinished message) and Close sends nothing.
    virtual void ReadGroupReplies(CGroupReplies& replies) = 0;
    // True while a DATA was accepted whose text has not gone out yet.
    virtual bool HasPendingText() const = 0;
};
