// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "mail/MailTransport.h"

// Delivers to files instead of a server: one file per message in a folder, named
// "<sequence>-<record index>.eml" (sequence from 0001, continuing after the files already
// there). Each file holds the message exactly as it would go out, with CR LF line ends
// (bare CR or LF normalised) and without SMTP's dot-stuffing. It offers no 8BITMIME, so
// the messages are 7-bit clean and read the same in any tool. A file that cannot be written
// fails with its errno value as the number.
class COutboxTransport : public CWholeMessageTransport {
public:
    // recordIndex names the record whose message is delivered (the run's resume index).
    COutboxTransport(std::string folder, std::function<int()> recordIndex);

    CResult Connect(const std::string& host) override;
    bool Supports8BitMime() const override { return false; }
    void Close() override {}

    // Writes one message's file.
    CResult SendMail(const std::string& recipient, const std::string& sender,
                     const std::string& text);

protected:
    CResult Deliver(const CMailItem& item) override {
        return SendMail(item.Recipient, item.Sender, item.Text);
    }

private:
    std::string Folder;
    std::function<int()> RecordIndex;
    int Sequence = 0;
};

// text with every line end as CR LF.
std::string WithCrLfLineEnds(const std::string& text);
