// The overlapped path of CSmtpSession: [pending text, end mark] [MAIL, RCPT, DATA of the
// next message] go out as one group, and the group's replies are read together.
#include <utility>

#include "mail/SmtpSession.h"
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
    GroupFinishes = TextAwaited;
    GroupStarts = next != nullptr;
    GroupWriteError = 0;
    GroupStartError = 0;
    GroupUnread = true;
    TextAwaited = false;
    std::string group = std::move(AwaitedBlock);
    AwaitedBlock.clear();
    if (DeadError || !Ready || !Connection->IsOpen()) {
        GroupWriteError = DeadError ? DeadError : SocketError::NotConnected;
        return;
    }
    if (next) {
        // An unusable address gets no envelope; the pending text still goes.
        GroupStartError = CheckAddresses(next->Recipient, next->Sender);
        StartRefusedRecipient = RefusedRecipient;
        if (!GroupStartError) {
            const bool eightBit = Capabilities.EightBitMime && HoldsEightBitBytes(next->Text);
            group += EnvelopeGroup(next->Recipient, next->Sender, eightBit);
            StartedBlock = EncodeDataBlock(next->Text);
        }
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
        // Which part reached the server is unknown: the connection is of no further use.
        if (!DeadError)
            Fail(GroupWriteError);
        replies.Finished = replies.Started = GroupWriteError;
        return;
    }
    if (GroupFinishes) {
        CSmtpReply reply;
        if (int result = ReadReply(reply, Options.DataTerminationTimeoutMs)) {
            replies.Finished = replies.Started = result;
            return;
        }
        replies.Finished = CheckReply(reply, 2);
        if (replies.Finished && envelopeSent) {
            // The next envelope may have reached DATA: its text must never follow, and no
            // other command may either. Dropping the connection makes the server discard it.
            if (!DeadError)
                Fail(replies.Finished);
            replies.Started = replies.Finished;
            return;
        }
    }
    if (!GroupStarts)
        return;
    if (GroupStartError) {
        replies.Started = GroupStartError;
        replies.StartRefusedRecipient = StartRefusedRecipient;
        return;
    }
    RefusedRecipient = false;
    replies.Started = ReadEnvelopeReplies();
    replies.StartRefusedRecipient = replies.Started != 0 && RefusedRecipient;
    if (replies.Started == 0) {
        TextAwaited = true;
        AwaitedBlock = std::move(StartedBlock);
    }
    StartedBlock.clear();
}
