// SPDX-License-Identifier: GPL-3.0-or-later
// The group calls of CSmtpSession. With PIPELINING, [pending text, end mark] [MAIL, RCPT, DATA
// of the next message] go out as one write and the group's replies are read together; in lock
// step the same commands go out one at a time while the replies are read.
#include <utility>

#include "mail/SmtpSession.h"
#include "platform/BlockingHook.h"
#include "platform/Socket.h"
#include "platform/SocketErrors.h"

namespace {

bool HoldsEightBitBytes(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

}  // namespace

void CSmtpSession::SendGroup(const CMailItem* next) {
    RefusedRecipient = false;
    FailureReply = {};
    FailureSentence.clear();
    GroupFinishes = TextAwaited;
    GroupStarts = next != nullptr;
    GroupWriteError = 0;
    GroupStartError = 0;
    GroupUnread = true;
    TextAwaited = false;
    GroupPipelined = Capabilities.Pipelining;
    std::string group = std::move(AwaitedBlock);
    AwaitedBlock.clear();
    UnsentText.clear();
    if (DeadError || !Ready || !Connection->IsOpen()) {
        GroupWriteError = DeadError ? DeadError : SocketError::NotConnected;
        return;
    }
    if (next) {
        // An unusable address gets no envelope; the pending text still goes.
        GroupStartError = CheckAddresses(*next);
        StartRefusedRecipient = RefusedRecipient;
        if (!GroupStartError) {
            const bool eightBit = Capabilities.EightBitMime && HoldsEightBitBytes(next->Text);
            StartedEnvelope = {
                MailFromCommand(next->Sender, eightBit), {}, {}, next->CopyRecipients.empty()};
            StartedEnvelope.Recipients.push_back(next->Recipient);
            StartedEnvelope.Recipients.insert(StartedEnvelope.Recipients.end(),
                                              next->CopyRecipients.begin(),
                                              next->CopyRecipients.end());
            for (const std::string& recipient : StartedEnvelope.Recipients)
                StartedEnvelope.Rcpts.push_back(RcptCommand(recipient));
            if (GroupPipelined) {
                group += StartedEnvelope.Mail;
                for (const std::string& rcpt : StartedEnvelope.Rcpts)
                    group += rcpt;
                if (StartedEnvelope.DataInGroup)
                    group += "DATA\r\n";
            }
            StartedBlock = EncodeDataBlock(next->Text);
        }
    }
    if (!GroupPipelined) {
        UnsentText = std::move(group);
        return;
    }
    if (!group.empty())
        GroupWriteError =
            SendCommand(group, GroupFinishes ? Options.DataBlockTimeoutMs : Options.MailTimeoutMs);
}

void CSmtpSession::ReadGroupReplies(CGroupReplies& replies) {
    replies = {};
    if (!GroupUnread)
        return;
    GroupUnread = false;
    const bool envelopeSent = GroupStarts && !GroupStartError;
    if (GroupWriteError) {
        // Which part reached the server is unknown: the connection is of no further use. A
        // session that was never ready keeps what it has, so Close can still end it politely.
        if (!DeadError && GroupWriteError != SocketError::NotConnected)
            Fail(GroupWriteError);
        replies.Finished = replies.Started = ResultOf(GroupWriteError);
        return;
    }
    if (GroupFinishes) {
        CSmtpReply reply;
        int result = GroupPipelined ? 0 : SendCommand(UnsentText, Options.DataBlockTimeoutMs);
        UnsentText.clear();
        if (!result) {
            // Pause waits for this reply (within its time limit), so the record's fate is known.
            CUncancellableScope whole;
            result = ReadReply(reply, Options.DataTerminationTimeoutMs, "the end of the message");
        }
        if (!result)
            result = CheckReply(reply, 2);
        replies.Finished = ResultOf(result);
        if (result && (GroupPipelined || DeadError) && envelopeSent) {
            // The next envelope may have reached DATA: its text must never follow, and no
            // other command may either. Dropping the connection makes the server discard it.
            if (!DeadError)
                Fail(result);
            replies.Started = replies.Finished;
            return;
        }
        if (result) {
            // Lock step: the next envelope was never sent.
            replies.Started = replies.Finished;
            return;
        }
    }
    if (!GroupStarts)
        return;
    if (GroupStartError) {
        RefusedRecipient = StartRefusedRecipient;
        replies.Started = ResultOf(GroupStartError);
        return;
    }
    RefusedRecipient = false;
    const int started = ExchangeEnvelope(StartedEnvelope, GroupPipelined);
    replies.Started = ResultOf(started);
    if (started == 0) {
        TextAwaited = true;
        AwaitedBlock = std::move(StartedBlock);
    }
    StartedBlock.clear();
}
