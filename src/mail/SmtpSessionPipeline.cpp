// SPDX-License-Identifier: GPL-3.0-or-later
// The messages of CSmtpSession in flight. Every reply is awaited in the order its command went
// out and settles the message it belongs to. With PIPELINING, [pending text, end mark] [MAIL,
// RCPT, DATA of the next message] go out as one write. With CHUNKING as well, [RSET after a failed
// one, MAIL, RCPT, BDAT n LAST, the text] of each message go out as it is handed over, up to the
// window, and no reply is waited for before the next one. In lock step (no PIPELINING) the same
// path runs at a depth of one: each command goes once the reply before it is in and took it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "mail/SmtpSession.h"
#include "platform/Socket.h"
#include "platform/SocketErrors.h"

namespace {

// Eight bytes at a time: it runs on every text just before its envelope goes out.
bool HoldsEightBitBytes(std::string_view text) {
    std::uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        bits |= word;
    }
    for (; i < text.size(); ++i)
        bits |= static_cast<unsigned char>(text[i]);
    return (bits & 0x8080808080808080ull) != 0;
}

// Room for the next envelope after a text block, so joining them copies nothing.
constexpr std::size_t kEnvelopeRoom = 512;

bool IsPositive(const CSmtpReply& reply, int expectedClass) {
    return reply.Code / 100 == expectedClass;
}

}  // namespace

int CSmtpSession::PipelineDepth() const {
    if (!Ready || !Capabilities.Pipelining)
        return 1;
    return Capabilities.Chunking ? std::max(2, Options.ChunkingWindow) : 2;
}

CSmtpSession::CInFlight* CSmtpSession::Find(std::uint64_t serial) {
    if (InFlight.empty() || serial < InFlight.front().Serial)
        return nullptr;
    const auto offset = static_cast<std::size_t>(serial - InFlight.front().Serial);
    return offset < InFlight.size() ? &InFlight[offset] : nullptr;
}

void CSmtpSession::Settle(CInFlight& mail, CResult result) {
    if (mail.Chunked) {
        LastTransactionFailed = result.Failed();
        NeedsReset = NeedsReset || result.Failed();
    }
    mail.Settled = true;
    mail.Block.clear();
    mail.Outcome = {std::move(result), false};
}

void CSmtpSession::SettleAllAfter(const CResult& failure, bool nothingTaken) {
    if (!DeadError)
        Drop(failure.Number);
    Awaited.clear();
    Unsent.clear();
    for (CInFlight& mail : InFlight) {
        if (mail.Settled)
            continue;
        Settle(mail, failure);
        mail.Outcome.TextMayHaveGone = mail.TextWritten && !nothingTaken;
    }
}

void CSmtpSession::WriteGroup(const std::string& group, int timeoutMs) {
    if (CResult written = SendCommand(group, timeoutMs); written.Failed())
        SettleAllAfter(written, false);
}

void CSmtpSession::Submit(const CMailItem& item) {
    InFlight.emplace_back();
    CInFlight& mail = InFlight.back();
    mail.Serial = NextSerial++;
    if (DeadError || !Ready || !Connection->IsOpen()) {
        Settle(mail, Failure(DeadError ? DeadError : SocketError::NotConnected));
        return;
    }
    // An unusable address gets no envelope; what is in flight goes on.
    if (CResult unsafe = CheckAddresses(item); unsafe.Failed()) {
        Settle(mail, std::move(unsafe));
        return;
    }
    const bool eightBit = Capabilities.EightBitMime && HoldsEightBitBytes(item.Text);
    mail.Envelope.Mail = MailFromCommand(item.Sender, eightBit);
    mail.Envelope.Recipients.push_back(item.Recipient);
    mail.Envelope.Recipients.insert(mail.Envelope.Recipients.end(), item.CopyRecipients.begin(),
                                    item.CopyRecipients.end());
    for (const std::string& recipient : mail.Envelope.Recipients)
        mail.Envelope.Rcpts.push_back(RcptCommand(recipient));
    mail.Rcpts.resize(mail.Envelope.Rcpts.size());
    // Had a copy recipient been refused, the text would reach the others all the same: with
    // copies the text waits for every recipient's reply.
    mail.Envelope.DataInGroup = item.CopyRecipients.empty();
    if (!Capabilities.Pipelining) {
        // The same envelope path at a depth of one: each command waits for the reply before.
        if (Awaited.empty() && !NothingUnasked())
            return;
        mail.Block = EncodeDataBlock(item.Text);
        Unsent.push_back({mail.Envelope.Mail, {Answer::Mail, mail.Serial}, Options.MailTimeoutMs});
        for (std::size_t i = 0; i < mail.Envelope.Rcpts.size(); ++i)
            Unsent.push_back(
                {mail.Envelope.Rcpts[i], {Answer::Rcpt, mail.Serial, i}, Options.RcptTimeoutMs});
        if (mail.Envelope.DataInGroup)
            Unsent.push_back(
                {"DATA\r\n", {Answer::Data, mail.Serial}, Options.DataInitiationTimeoutMs});
        WriteNextUnsent();
        return;
    }

    if (UsesChunking()) {
        // A chunk held back for its recipients' replies goes before anything of this one.
        for (CInFlight& held : InFlight) {
            if (&held == &mail || !held.Chunked || held.TextWritten)
                continue;
            while (!held.Settled && !held.TextAwaited && !Awaited.empty() && ReadAwaited()) {
            }
            if (!held.Settled && held.TextAwaited)
                WriteHeldText(held);
        }
        // A server that refuses what comes behind a text gets every reply before the next.
        while (WaitForTextReply && !mail.Settled && !Awaited.empty() && ReadAwaited()) {
        }
        if (mail.Settled || (Awaited.empty() && !NothingUnasked()))
            return;
        const std::string chunk = EncodeChunk(item.Text);
        std::string group;
        // A refused transaction can never leave its recipients to the next one.
        if (NeedsReset) {
            group = "RSET\r\n";
            Awaited.push_back({Answer::Reset, mail.Serial});
            NeedsReset = false;
        }
        mail.BehindText =
            std::any_of(InFlight.begin(), InFlight.end(), [&](const CInFlight& other) {
                return &other != &mail && other.Chunked && !other.Settled;
            });
        group += mail.Envelope.Mail;
        Awaited.push_back({Answer::Mail, mail.Serial});
        for (std::size_t i = 0; i < mail.Envelope.Rcpts.size(); ++i) {
            group += mail.Envelope.Rcpts[i];
            Awaited.push_back({Answer::Rcpt, mail.Serial, i});
        }
        std::string bdat = "BDAT " + std::to_string(chunk.size()) + " LAST\r\n";
        bdat += chunk;
        if (mail.Envelope.DataInGroup) {
            group += bdat;
            Awaited.push_back({Answer::Text, mail.Serial});
        } else {
            mail.Block = std::move(bdat);
        }
        mail.Chunked = true;
        // Cut off half-way, the stream would leave every earlier transaction's fate unknown.
        const CSocketConnection::CThroughCancel whole(*Connection);
        WriteGroup(group, Options.DataBlockTimeoutMs);
        // A chunk ends its write: only a write that finished can have delivered it.
        mail.TextWritten = mail.Envelope.DataInGroup && !mail.Settled;
        return;
    }

    // The text whose 354 came leads this envelope, so the replies before it are read first.
    while (!Awaited.empty() && ReadAwaited()) {
    }
    if (mail.Settled)
        return;
    std::string group;
    CInFlight* leading = nullptr;
    for (CInFlight& other : InFlight)
        if (other.TextAwaited && !other.TextWritten)
            leading = &other;
    if (leading && WaitForTextReply) {
        // The server refuses commands behind a text: the text goes alone, and its reply is in
        // before the envelope goes.
        WriteHeldText(*leading);
        while (!Awaited.empty() && ReadAwaited()) {
        }
        if (mail.Settled)
            return;
        leading = nullptr;
    }
    if (Awaited.empty() && !NothingUnasked())
        return;
    mail.BehindText = leading != nullptr;
    if (leading) {
        group = std::exchange(leading->Block, {});
        leading->TextWritten = true;  // a failed write may still have carried its end mark
        Awaited.push_back({Answer::Text, leading->Serial});
    }
    group += mail.Envelope.Mail;
    Awaited.push_back({Answer::Mail, mail.Serial});
    for (std::size_t i = 0; i < mail.Envelope.Rcpts.size(); ++i) {
        group += mail.Envelope.Rcpts[i];
        Awaited.push_back({Answer::Rcpt, mail.Serial, i});
    }
    if (mail.Envelope.DataInGroup) {
        group += "DATA\r\n";
        Awaited.push_back({Answer::Data, mail.Serial});
    }
    WriteGroup(group, leading ? Options.DataBlockTimeoutMs : Options.MailTimeoutMs);
    // Encoded while the group travels.
    if (!mail.Settled) {
        mail.Block.reserve(item.Text.size() + item.Text.size() / 32 + kEnvelopeRoom);
        AppendDataBlock(item.Text, mail.Block);
    }
}

void CSmtpSession::WriteHeldText(CInFlight& mail) {
    Awaited.push_back({Answer::Text, mail.Serial});
    const std::string block = std::exchange(mail.Block, {});
    const CSocketConnection::CThroughCancel whole(*Connection);
    WriteGroup(block, Options.DataBlockTimeoutMs);
    mail.TextWritten = !mail.Settled;
}

// Reads the next reply due; false when the connection failed and every message was settled.
bool CSmtpSession::ReadAwaited() {
    const CAwaited awaited = Awaited.front();
    CInFlight* mail = Find(awaited.Serial);
    int timeoutMs = Options.CommandTimeoutMs;
    const char* what = "RSET";
    switch (awaited.What) {
        case Answer::Reset:
            break;
        case Answer::Mail:
            timeoutMs = Options.MailTimeoutMs;
            what = "MAIL FROM";
            break;
        case Answer::Rcpt:
            timeoutMs = Options.RcptTimeoutMs;
            what = "RCPT TO";
            break;
        case Answer::Data:
            timeoutMs = Options.DataInitiationTimeoutMs;
            what = "DATA";
            break;
        case Answer::Text:
            timeoutMs = Options.DataTerminationTimeoutMs;
            what = "the end of the message";
            break;
    }
    CSmtpReply reply;
    CResult read;
    {
        // Pause waits for the replies that say whether a text that went out was taken (within
        // their time limit), so the record's fate is known.
        std::optional<CSocketConnection::CThroughCancel> whole;
        if (awaited.What == Answer::Text || (mail && mail->Chunked))
            whole.emplace(*Connection);
        read = ReadReply(reply, timeoutMs, what);
    }
    if (read.Failed()) {
        SettleAllAfter(read, false);
        return false;
    }
    Awaited.pop_front();
    if (reply.Code == 421) {
        // The server leaves: nothing after this reply was taken.
        if (mail)
            Settle(*mail, Failure(421, {}, &reply));
        SettleAllAfter(Failure(421), true);
        return false;
    }
    if (!ReplyInStep(awaited, reply))
        return false;
    if (!mail)
        return true;
    switch (awaited.What) {
        case Answer::Reset:
            if (!IsPositive(reply, 2)) {
                // What the server still holds of the last transaction is unknown.
                SettleAllAfter(
                    Failure(SocketError::ProtocolError, CCoreText(TextId::SmtpRefusedReset)),
                    false);
                return false;
            }
            break;
        case Answer::Mail:
            mail->Mail = std::move(reply);
            if (!IsPositive(mail->Mail, 2))
                EndEnvelopeEarly(*mail);
            break;
        case Answer::Rcpt:
            if (awaited.Recipient < mail->Rcpts.size()) {
                mail->Rcpts[awaited.Recipient] = std::move(reply);
                if (!IsPositive(mail->Rcpts[awaited.Recipient], 2) && EndEnvelopeEarly(*mail))
                    break;
            }
            if (awaited.Recipient + 1 == mail->Rcpts.size() && !mail->Envelope.DataInGroup)
                RecipientsAnswered(*mail);
            break;
        case Answer::Data:
            mail->Data = std::move(reply);
            EnvelopeAnswered(*mail);
            break;
        case Answer::Text:
            if (mail->Chunked)
                TransactionAnswered(*mail, reply);
            else
                TextAnswered(*mail, reply);
            break;
    }
    // Bytes behind the last reply due answer nothing that was sent.
    if (Awaited.empty() && !DeadError && Reader.BufferedBytes() > 0)
        return NothingUnasked();
    if (Awaited.empty() && !DeadError)
        WriteNextUnsent();
    return !DeadError;
}

void CSmtpSession::WriteNextUnsent() {
    if (Unsent.empty())
        return;
    CUnsent next = std::move(Unsent.front());
    Unsent.pop_front();
    Awaited.push_back(next.Awaited);
    WriteGroup(next.Command, next.TimeoutMs);
}

bool CSmtpSession::EndEnvelopeEarly(CInFlight& mail) {
    const auto before = Unsent.size();
    std::erase_if(Unsent,
                  [&](const CUnsent& unsent) { return unsent.Awaited.Serial == mail.Serial; });
    if (Unsent.size() == before)
        return false;
    EnvelopeAnswered(mail);
    return true;
}

bool CSmtpSession::ReplyInStep(const CAwaited& awaited, const CSmtpReply& reply) {
    const int expected = awaited.What == Answer::Data ? 3 : 2;
    const int got = reply.Code / 100;
    // A server refuses with 4xx and 5xx; a positive reply of the wrong class belongs to some
    // other command.
    if ((got == 2 || got == 3) && got != expected) {
        SettleAnswersNothing(reply);
        return false;
    }
    return true;
}

bool CSmtpSession::NothingUnasked() {
    // What came with the last reply: a reply that comes later still meets the next command's
    // reply check, and looking for it here would cost a system call per mail.
    if (DeadError || !Connection->IsOpen() || Reader.BufferedBytes() == 0)
        return true;
    CSmtpReply extra;
    if (Reader.Next(extra) != CSmtpReplyReader::Result::Complete) {
        extra.Code = 0;
        extra.Lines = {Reader.RawBuffer().substr(0, 200)};
    }
    if (extra.Code == 421) {
        // A server may say at any time that it is leaving.
        SettleAllAfter(Failure(421, {}, &extra), true);
        return false;
    }
    SettleAnswersNothing(extra);
    return false;
}

void CSmtpSession::SettleAnswersNothing(const CSmtpReply& reply) {
    const std::string text = reply.Code != 0 ? reply.Text() : reply.Lines.front();
    SettleAllAfter(
        Failure(SocketError::ProtocolError,
                CCoreText(TextId::SmtpReplyAnswersNothing, Host, Options.Port, text), &reply),
        false);
}

const CSmtpReply* CSmtpSession::EnvelopeRefusal(CInFlight& mail, bool& refusedRecipient) {
    refusedRecipient = false;
    if (!IsPositive(mail.Mail, 2))
        return &mail.Mail;
    for (std::size_t i = 0; i < mail.Rcpts.size(); ++i) {
        if (IsPositive(mail.Rcpts[i], 2))
            continue;
        if (i == 0)
            refusedRecipient = mail.Rcpts[i].IsPermanentFailure();
        return &mail.Rcpts[i];
    }
    return nullptr;
}

// MAIL, each RCPT and DATA of a pipelined envelope are answered: the text may go, or the
// message is settled and the transaction cleared.
void CSmtpSession::EnvelopeAnswered(CInFlight& mail) {
    bool refusedRecipient = false;
    const CSmtpReply* failing = EnvelopeRefusal(mail, refusedRecipient);
    if (!failing && IsPositive(mail.Data, 3)) {
        mail.TextAwaited = true;
        return;
    }
    if (!failing)
        failing = &mail.Data;
    SettleRefusedEnvelope(mail, *failing, refusedRecipient);
    // Nothing else is due now: the pending text was answered before this envelope.
    if (!Awaited.empty())
        return;
    if (IsPositive(mail.Data, 3))
        // The server took DATA although the envelope failed: end the empty message.
        EndEmptyMessage();
    // A reset that fails drops the connection, which the next message meets.
    if (!DeadError)
        static_cast<void>(ResetTransaction());
}

// The last RCPT of an envelope with copy recipients is answered: only when every recipient
// was taken may its DATA or its chunk go.
void CSmtpSession::RecipientsAnswered(CInFlight& mail) {
    bool refusedRecipient = false;
    if (const CSmtpReply* failing = EnvelopeRefusal(mail, refusedRecipient)) {
        SettleRefusedEnvelope(mail, *failing, refusedRecipient);
        // The next transaction's RSET clears a refused chunked one. A reset that fails drops
        // the connection, which the next message meets.
        if (!mail.Chunked && Awaited.empty() && !DeadError)
            static_cast<void>(ResetTransaction());
        return;
    }
    if (mail.Chunked) {
        mail.TextAwaited = true;
        return;
    }
    Awaited.push_back({Answer::Data, mail.Serial});
    WriteGroup("DATA\r\n", Options.DataInitiationTimeoutMs);
}

void CSmtpSession::SettleRefusedEnvelope(CInFlight& mail, const CSmtpReply& failing,
                                         bool refusedRecipient) {
    if (&failing == &mail.Mail && failing.Code == 503 && mail.BehindText) {
        // Behind a failed transaction the server may still hold that one (the next begins
        // with RSET); else it refuses commands pipelined behind a text.
        if (!(mail.Chunked && LastTransactionFailed))
            WaitForTextReply = true;
        Settle(mail, Failure(failing.Code, {}, &failing));
        mail.Outcome.SendAgain = true;
        return;
    }
    CCoreText sentence;
    for (std::size_t i = 1; i < mail.Rcpts.size(); ++i)
        if (&failing == &mail.Rcpts[i])
            // A copy the server will not take: nobody gets the mail, and the run says why.
            sentence = CCoreText(TextId::SmtpRefusedCopy, mail.Envelope.Recipients[i]);
    CResult refusal = Failure(failing.Code, std::move(sentence), &failing);
    refusal.RecipientRefused = refusedRecipient;
    Settle(mail, std::move(refusal));
}

void CSmtpSession::TextAnswered(CInFlight& mail, const CSmtpReply& reply) {
    if (IsPositive(reply, 2)) {
        Settle(mail, CResult::Success());
        return;
    }
    Settle(mail, Failure(reply.Code, {}, &reply));
    // The next envelope may have reached DATA: its text must never follow, and no other
    // command may either. Dropping the connection makes the server discard it.
    if (!Awaited.empty()) {
        Drop(reply.Code);
        SettleAllAfter(Failure(SocketError::ConnectionAborted), true);
    }
}

void CSmtpSession::TransactionAnswered(CInFlight& mail, const CSmtpReply& reply) {
    bool refusedRecipient = false;
    const CSmtpReply* failing = EnvelopeRefusal(mail, refusedRecipient);
    if (failing == &mail.Mail && failing->Code == 503 && mail.BehindText && IsPositive(reply, 2)) {
        // The server still held an earlier transaction and took this text into it: for whom
        // is unknown, and so is what the server holds now.
        Settle(mail, Failure(SocketError::ProtocolError,
                             CCoreText(TextId::SmtpTookRefusedEnvelope, Host, Options.Port,
                                       failing->Text()),
                             failing));
        mail.Outcome.TextMayHaveGone = true;
        SettleAllAfter(mail.Outcome.Result, false);
        return;
    }
    if (failing)
        SettleRefusedEnvelope(mail, *failing, refusedRecipient);
    else if (!IsPositive(reply, 2))
        Settle(mail, Failure(reply.Code, {}, &reply));
    else
        Settle(mail, CResult::Success());
}

CMailOutcome CSmtpSession::SettleOldest() {
    if (InFlight.empty())
        return {Failure(SocketError::NotConnected), false};
    CInFlight& oldest = InFlight.front();
    while (!oldest.Settled) {
        if (!Awaited.empty()) {
            ReadAwaited();
        } else if (oldest.Chunked && oldest.TextAwaited && !oldest.TextWritten) {
            WriteHeldText(oldest);
        } else if (oldest.TextAwaited && !oldest.TextWritten) {
            // Nothing follows it: its text goes alone.
            Awaited.push_back({Answer::Text, oldest.Serial});
            const std::string block = std::exchange(oldest.Block, {});
            WriteGroup(block, Options.DataBlockTimeoutMs);
            oldest.TextWritten = !oldest.Settled;
        } else {
            SettleAllAfter(Failure(SocketError::ProtocolError), false);
        }
    }
    // With PIPELINING the rest of the group came with it: the next envelope's fate is known
    // before anything more is handed over.
    if (!UsesChunking())
        while (!Awaited.empty() && ReadAwaited()) {
        }
    CMailOutcome outcome = std::move(oldest.Outcome);
    InFlight.pop_front();
    return outcome;
}
