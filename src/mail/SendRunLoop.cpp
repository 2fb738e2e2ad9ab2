// SPDX-License-Identifier: GPL-3.0-or-later
// The send loop. Each group carries the text of the record whose envelope was taken last
// and, at pipeline depth 2, the envelope of the next record, whose mail is composed while the
// group's replies travel; at depth 1 (lock step, or a rate limit) the pending text is settled
// in a group of its own before the next envelope goes out. Statuses reach the status file in
// list order, and the resume index never passes a record whose fate is open.
#include <deque>
#include <optional>
#include <utility>

#include "mail/MailTransport.h"
#include "mail/SendRunner.h"
#include "mail/SendState.h"

SendEnding CSendRun::SendRecords(IMailTransport& transport, int start, int& stop) {
    using Kind = CRecordPlan::Kind;
    SetStatusText("Starting Send");
    const bool allow8Bit = transport.Supports8BitMime();
    // Attachments go out in base64, a third larger; a run whose largest mail the server would
    // refuse is stopped before its first one.
    const unsigned long long limit = transport.MaxMessageSize();
    const unsigned long long largest =
        LargestAttachments / 3 * 4 + LargestAttachments % 3 + Message.Body.size() + 4096;
    if (limit > 0 && LargestAttachments > 0 && largest > limit) {
        stop = start;
        FailureResult = CResult::Failure(
            ErrorKind::Compose, 0,
            "The largest mail of this run (about " + std::to_string(largest / 1024) +
                " KB with its attachments) is larger than the server takes (" +
                std::to_string(limit / 1024) + " KB); nothing was sent.");
        return SendEnding::NotReady;
    }
    // Paced messages gain nothing from overlapping.
    const bool overlap = transport.PipelineDepth() > 1 && Settings.RateLimit <= 0;

    // Planned records not settled yet, in list order: bad addresses, then one other record.
    std::deque<CRecordPlan> ahead;
    // The record whose envelope was taken; its text goes with the next group.
    std::optional<CRecordPlan> pending;
    int unplanned = start;
    auto planNextCandidate = [&] {
        while (ahead.empty() || ahead.back().What == Kind::BadAddress) {
            ahead.push_back(Plan(unplanned, allow8Bit));
            unplanned = ahead.back().Index + 1;
        }
    };

    // The pending record's end: logged, then sent, or the run stops there.
    auto settlePending = [&](const CGroupReplies& replies) -> std::optional<SendEnding> {
        LogAttempt(*pending, replies.Finished.Number);
        if (replies.Finished.Failed())
            return StopAt(pending->Index, replies.Finished, stop);
        if (!MarkSent(pending->Index))
            return NotRecordedAt(pending->Index, stop);
        pending.reset();
        return std::nullopt;
    };

    for (;;) {
        if (pending && !overlap) {
            // Lock step: the pending text is settled before the next record is looked at.
            transport.SendGroup(nullptr);
            CGroupReplies replies;
            transport.ReadGroupReplies(replies);
            if (std::optional<SendEnding> ending = settlePending(replies))
                return *ending;
            continue;
        }
        planNextCandidate();
        for (CRecordPlan& plan : ahead)
            Announce(plan);
        if (!pending) {
            // Nothing in flight comes before them: they are settled at once.
            for (; ahead.front().What == Kind::BadAddress; ahead.pop_front())
                if (!MarkBadAddress(ahead.front().Index))
                    return NotRecordedAt(ahead.front().Index, stop);
        }
        CRecordPlan& candidate = ahead.back();
        // Only a record the run has decided to send gets its envelope out.
        bool commit = candidate.What == Kind::Send && !PauseRequested && !LimitReached();
        if (commit) {
            const int pace = PaceForRateLimit();
            if (pace == -1) {
                commit = false;
            } else if (pace != 0) {
                if (!SetResumeIndex(candidate.Index))
                    return NotRecordedAt(candidate.Index, stop);
                LogAttempt(candidate, pace);
                return StopAt(
                    candidate.Index,
                    CResult::Failure(ErrorKind::Cancelled, pace, "The wait was cancelled."), stop);
            }
        }

        if (!pending && !commit) {
            if (candidate.What == Kind::End)
                return CompleteAt(candidate.Index, stop);
            if (candidate.What == Kind::ListChanged)
                return ListChangedAt(candidate.Index, stop);
            if (LimitReached())
                return LimitAt(candidate.Index, stop);
            if (PauseRequested)
                return PauseAt(candidate.Index, stop);
            if (!SetResumeIndex(candidate.Index))
                return NotRecordedAt(candidate.Index, stop);
            return ComposeFailedAt(candidate, stop);
        }

        std::deque<CRecordPlan> passed;  // bad addresses before the record committed to
        while (ahead.front().What == Kind::BadAddress) {
            passed.push_back(std::move(ahead.front()));
            ahead.pop_front();
        }
        std::optional<CRecordPlan> started;
        if (commit) {
            started = std::move(ahead.front());
            ahead.pop_front();
            // With nothing in flight the started record is the first whose fate is open.
            if (!pending && !SetResumeIndex(started->Index))
                return NotRecordedAt(started->Index, stop);
            LastSendStart = Monotonic();
            HasSent = true;
            ++Committed;
            const CMailItem item{started->Address, Settings.ReturnAddress, started->Text,
                                 started->CopyRecipients};
            transport.SendGroup(&item);
            started->Text.clear();
            if (overlap)
                planNextCandidate();  // composed while the group's replies travel
        } else {
            transport.SendGroup(nullptr);
        }
        CGroupReplies replies;
        transport.ReadGroupReplies(replies);

        if (pending) {
            if (std::optional<SendEnding> ending = settlePending(replies))
                return *ending;
        }
        for (const CRecordPlan& plan : passed)
            if (!MarkBadAddress(plan.Index))
                return NotRecordedAt(plan.Index, stop);
        if (!started)
            continue;
        if (!SetResumeIndex(started->Index))
            return NotRecordedAt(started->Index, stop);
        if (replies.Started.Ok()) {
            pending = std::move(started);
            continue;
        }
        LogAttempt(*started, replies.Started.Number);
        if (replies.Started.Kind != ErrorKind::Cancelled && replies.Started.RecipientRefused) {
            if (!MarkBadAddress(started->Index))
                return NotRecordedAt(started->Index, stop);
            continue;
        }
        return StopAt(started->Index, replies.Started, stop);
    }
}
