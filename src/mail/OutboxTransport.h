#pragma once

#include <functional>
#include <string>

#include "mail/MailTransport.h"

class IUserPrompt;

// Delivers to files instead of a server: one file per message in a folder, named
// "<sequence>-<record index>.eml" (sequence from 0001, continuing after the files already
// there). Each file holds the message exactly as it would go out, with CR LF line ends
// (bare CR or LF normalised) and without SMTP's dot-stuffing. It offers no 8BITMIME, so
// the messages are 7-bit clean and read the same in any tool. Results: 0, or the errno
// value of a file that could not be written.
class COutboxTransport : public IMailTransport {
public:
    // recordIndex names the record whose message SendMail is given (the run's resume index).
    COutboxTransport(std::string folder, std::function<int()> recordIndex,
                     IUserPrompt* prompt = nullptr);

    int Connect(const std::string& host) override;
    bool Supports8BitMime() const override { return false; }
    int SendMail(const std::string& recipient, const std::string& sender,
                 const std::string& text) override;
    bool LastFailureRefusedRecipient() const override { return RefusedRecipient; }
    int Close() override { return 0; }

    // The file the last successful SendMail wrote.
    const std::string& LastFile() const { return LastPath; }

private:
    std::string Folder;
    std::function<int()> RecordIndex;
    IUserPrompt* Prompt;
    int Sequence = 0;
    bool RefusedRecipient = false;
    std::string LastPath;
};

// text with every line end as CR LF.
std::string WithCrLfLineEnds(const std::string& text);
