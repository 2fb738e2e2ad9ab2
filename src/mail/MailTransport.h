#pragma once

#include <string>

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
};
