// SPDX-License-Identifier: GPL-3.0-or-later
// One record's steps of a send run: what it comes to, and how its outcome is recorded.
#include <cstdio>

#include "mail/RecipientRefusal.h"
#include "mail/SendRunner.h"
#include "project/AddressCheck.h"
#include "project/RecordSource.h"
#include "project/RecordStatus.h"

// True for a record the run is to send: selected, and not passed over as sent already.
bool CSendRun::WillSend(int index) const {
    return Statuses.IsSelected(index) &&
           !(PassOverSent && Statuses.GetRecordStatus(index) == StatusSent);
}

CSendRun::CRecordPlan CSendRun::Plan(int from, bool allow8Bit) {
    CRecordPlan plan;
    int i = from;
    while (i < RecordCount && !WillSend(i))
        ++i;
    plan.Index = i;
    if (i >= RecordCount)
        return plan;
    // The one read of this record serves the address, the body and every attachment path.
    CRecordValues record;
    switch (TakeRecord(i, record, plan.ReadFailure)) {
        case Taken::Record:
            break;
        case Taken::ListChanged:
            plan.What = CRecordPlan::Kind::ListChanged;
            return plan;
        case Taken::Unreadable:
            plan.What = CRecordPlan::Kind::ListUnreadable;
            return plan;
    }
    plan.Progress = ++ProgressCounter;
    plan.Mail.Recipient = RecipientAddress(Message, record);
    // Only one plain mailbox goes into the envelope and the header, the same one in both; an
    // address that could carry more is a bad address and needs no mail.
    if (!CheckRecipientAddress(plan.Mail.Recipient).Sendable()) {
        plan.What = CRecordPlan::Kind::BadAddress;
        return plan;
    }
    CComposeOptions options;
    options.Allow8Bit = allow8Bit;
    CComposedMail mail;
    CCoreText composeError;
    const ComposeError composed =
        ComposeRecordMail(Merge, record, Sender, options, mail, &composeError);
    plan.ComposeError = std::move(composeError);
    plan.Mail.Sender = Settings.ReturnAddress;
    plan.Mail.Text = std::move(mail.Text);
    plan.Mail.CopyRecipients = std::move(mail.CopyRecipients);
    plan.Mail.Record = i;
    switch (composed) {
        case ComposeError::None:
            plan.What = CRecordPlan::Kind::Send;
            break;
        case ComposeError::UnsafeHeaderValue:
        case ComposeError::UnusableAddress:
            plan.What = CRecordPlan::Kind::BadAddress;
            break;
        case ComposeError::AttachmentUnreadable:
        case ComposeError::UnsafeHtmlPlaceholder:
        case ComposeError::UnusableHeaderLine:
            plan.What = CRecordPlan::Kind::ComposeFailed;
            break;
    }
    return plan;
}

// True when the list file is the one the run began with (or the list is no file).
bool CSendRun::ListUnchanged() const {
    CFileIdentity now;
    return ListPath.empty() || (IdentifyFile(ListPath, now) && now == ListIdentity);
}

// ListChanged when the list file changed: the offsets taken when it was loaded point at other
// records then. Records are read a block at a time (the selected ones that follow each other),
// and the file is looked at as each is taken, after its block was read: so a record taken was
// read from the list the run began with, and a change stops the run at the next record. A read
// that fails is never taken for a record without values: Unreadable, with failure saying why.
CSendRun::Taken CSendRun::TakeRecord(int index, CRecordValues& record, CResult& failure) {
    constexpr int kReadAheadRecords = 64;
    const int offset = index - ReadAheadFirst;
    if (offset < 0 || offset >= static_cast<int>(ReadAhead.size())) {
        int count = 1;
        while (count < kReadAheadRecords && index + count < RecordCount && WillSend(index + count))
            ++count;
        ReadAheadFirst = index;
        // Which record of a block failed is not known: this one is read on its own, and the
        // next record reads its block anew.
        if (Records->ReadRecords(index, count, ReadAhead).Failed()) {
            ReadAhead.assign(1, {});
            failure = Records->ReadRecord(index, ReadAhead.front());
            if (failure.Failed()) {
                ReadAhead.clear();
                return Taken::Unreadable;
            }
        }
    }
    if (!ListUnchanged()) {
        ReadAhead.clear();
        return Taken::ListChanged;
    }
    const auto at = static_cast<std::size_t>(index - ReadAheadFirst);
    if (at >= ReadAhead.size()) {
        record.Clear();
        return Taken::Record;
    }
    record = std::move(ReadAhead[at]);
    return Taken::Record;
}

void CSendRun::Announce(CRecordPlan& plan) {
    if (plan.Announced || plan.What == CRecordPlan::Kind::End ||
        plan.What == CRecordPlan::Kind::ListChanged ||
        plan.What == CRecordPlan::Kind::ListUnreadable)
        return;
    plan.Announced = true;
    SetStatusText(CCoreText(TextId::SendingProgress, plan.Progress, SelectedTotal));
    if (Context.Progress)
        Context.Progress(plan.Progress, SelectedTotal);
}

bool CSendRun::SetStatus(int index, int status) {
    Statuses.SetRecordStatus(index, status);
    if (Statuses.PersistRecordFlag(index).Failed())
        return false;
    // On the disk at least once a second, so a power cut loses at most that much of the
    // record of what was sent.
    const auto now = Clock::now();
    if (now - LastStatusSync < std::chrono::seconds(1))
        return true;
    LastStatusSync = now;
    return Statuses.SyncStatusFile().Ok();
}

bool CSendRun::MarkBadAddress(int index) {
    return SetStatus(index, StatusBadAddress) && UpdateResumeIndex();
}

bool CSendRun::MarkSent(int index) {
    return SetStatus(index, StatusSent) && UpdateResumeIndex();
}

// The log is a record for the person, not the run's memory: a line that cannot be written
// ends the logging and is said when the run ends, but stops no mail.
void CSendRun::LogAttempt(const CRecordPlan& plan, int result, const std::string& reply) {
    if (Log.IsOpen() && !Log.WriteAttempt(plan.Mail.Recipient, plan.Index, result))
        LogLost = true;
    if (!reply.empty() && Log.IsOpen() && !Log.WriteNotice(ReplyOnOneLine(reply)))
        LogLost = true;
}

SendEnding CSendRun::ComposeFailedAt(const CRecordPlan& plan, int& stop) {
    const CCoreText sentence =
        plan.ComposeError.Empty()
            ? CCoreText(TextId::ComposeFailedForRecord, CCoreText(TextId::RecordIndex, plan.Index))
            : plan.ComposeError;
    ShowMessage(sentence);
    LogAttempt(plan, kComposeFailedError);
    return StopAt(plan.Index, CResult::Failure(ErrorKind::Compose, kComposeFailedError, sentence),
                  stop);
}

// The record keeps StatusNone, so the next run sends it again.
SendEnding CSendRun::StopAt(int index, const CResult& result, int& stop) {
    stop = index;
    // Pause cancels the blocked call: the record is where the run was paused, not a failed
    // delivery (either way the next run sends it again).
    if (result.Number == kCancelledError && Control.PauseRequested()) {
        if (!SetStatus(index, StatusPaused))
            return NotRecordedAt(index, stop);
        return SendEnding::Paused;
    }
    FailureResult = result;
    if (result.Kind == ErrorKind::Refused)
        FailureResult.Sentence =
            CCoreText(TextId::RecordRefusedByServer, CCoreText(TextId::RecordIndex, index));
    else if (!result.Sentence.Empty())
        FailureResult.Sentence = CCoreText(TextId::RecordNotSent,
                                           CCoreText(TextId::RecordIndex, index), result.Sentence);
    SetStatusText(CCoreText(TextId::SendingError, index + 1, RecordCount, result.Number));
    return SendEnding::DeliveryFailed;
}

SendEnding CSendRun::PauseAt(int index, int& stop) {
    stop = index;
    if (!SetStatus(index, StatusPaused))
        return NotRecordedAt(index, stop);
    return SendEnding::Paused;
}

SendEnding CSendRun::CompleteAt(int index, int& stop) {
    stop = index;
    SetStatusText(CCoreText(TextId::Complete));
    return SendEnding::Complete;
}

// A status or the resume index did not reach the disk: nothing more is sent, as
// the next run could not know what this one did.
SendEnding CSendRun::NotRecordedAt(int index, int& stop) {
    stop = index;
    FailureResult =
        CResult::Failure(ErrorKind::LocalFile, 0,
                         CCoreText(TextId::RunNotRecorded, CCoreText(TextId::RecordIndex, index)));
    SetStatusText(CCoreText(TextId::SendingNotRecorded, index + 1, RecordCount));
    return SendEnding::NotRecorded;
}

SendEnding CSendRun::ListChangedAt(int index, int& stop) {
    stop = index;
    Statuses.NoteListChanged();
    FailureResult = CResult::Failure(
        ErrorKind::LocalFile, 0,
        CCoreText(TextId::ListChangedDuringRun, ListPath, CCoreText(TextId::RecordIndex, index)));
    return SendEnding::ListChanged;
}

// The records from index on keep their statuses: a run that continues once the list can be
// read again starts there.
SendEnding CSendRun::ListUnreadableAt(int index, const CResult& read) {
    FailureResult =
        CResult::Failure(ErrorKind::LocalFile, read.Number,
                         CCoreText(TextId::ListReadFailedDuringRun, Job.ListPath,
                                   CCoreText(TextId::RecordIndex, index), read.Sentence));
    return SendEnding::ListUnreadable;
}
