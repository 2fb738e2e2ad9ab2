// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mail/MailTransport.h"

// Delivers to files instead of a server: one file per message in a folder, named
// "<sequence>-<record index>.eml" (sequence from 0001, continuing after the files already
// there). Each file holds the message exactly as it would go out, with CR LF line ends
// (bare CR or LF normalised, the last line ended as SMTP ends it) and without SMTP's
// dot-stuffing. It offers no 8BITMIME, so
// the messages are 7-bit clean and read the same in any tool. A file that cannot be written
// fails with its errno value as the number.
//
// The files are written on threads of their own while the run composes the next messages (a
// few at a time: a file system makes files faster side by side); a message is settled, in the
// order handed over, once its file has its name.
class COutboxTransport : public IMailTransport {
public:
    // recordIndex names the record of a message that does not say (CMailItem::Record).
    COutboxTransport(std::string folder, std::function<int()> recordIndex);
    ~COutboxTransport() override;
    COutboxTransport(const COutboxTransport&) = delete;
    COutboxTransport& operator=(const COutboxTransport&) = delete;

    CResult Connect(const std::string& host) override;
    bool Supports8BitMime() const override { return false; }
    int PipelineDepth() const override { return kWindow; }
    void Submit(const CMailItem& item) override;
    CMailOutcome SettleOldest() override;
    int Unsettled() const override;
    bool OldestKnown() const override;
    bool Usable() const override { return true; }
    void Close() override;

    // Writes one message's file and waits for it.
    CResult SendMail(const std::string& recipient, const std::string& sender,
                     const std::string& text);

private:
    static constexpr int kWindow = 16;
    static constexpr int kWriters = 3;
    struct CJob {
        std::string Path;  // empty: settled when handed over (Result)
        std::string Text;
        bool Done = false;
        CResult Result;
    };
    void WriteJobs();
    CResult WriteJob(const CJob& job) const;

    std::string Folder;
    std::function<int()> RecordIndex;
    int Sequence = 0;

    mutable std::mutex Lock;
    std::condition_variable Changed;
    std::deque<std::shared_ptr<CJob>> Jobs;  // handed over, oldest first
    std::deque<std::shared_ptr<CJob>> ToWrite;
    bool Stopping = false;
    std::vector<std::thread> Writers;
};

// text with every line end as CR LF.
std::string WithCrLfLineEnds(const std::string& text);
// text as a server keeps it: every line end CR LF and the last line ended, as SMTP's end of
// data ends it.
std::string AsReceived(const std::string& text);
