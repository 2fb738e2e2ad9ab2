// The send loop over a channel that overlaps messages: each group carries the text of the
// record whose DATA was accepted and the envelope of the next record, and the record after
// that is composed while the group's replies travel. Statuses, log lines, the resume index
// and the endings come out as the plain loop's do.
#include <deque>
#include <optional>
#include <utility>

#include "mail/MailTransport.h"
#include "mail/SendRunner.h"
#include "mail/SendState.h"

SendEnding CSendRun::SendPipelined(IMailPipeline& pipeline, bool allow8Bit, int start, int& stop) {
    using Kind = CRecordPlan::Kind;
    // Planned records not settled yet, in list order: bad addresses, then one other record.
    std::deque<CRecordPlan> ahead;
    // The record whose DATA the server accepted; its text goes with the next group.
    std::optional<CRecordPlan> pending;
    int unplanned = start;
    auto planNextCandidate = [&] {
        while (ahead.empty() || ahead.back().What == Kind::BadAddress) {
            ahead.push_back(Plan(unplanned, allow8Bit));
            unplanned = ahead.back().Index + 1;
        }
    };

    for (;;) {
        planNextCandidate();
        for (CRecordPlan& plan : ahead)
            Announce(plan);
        CRecordPlan& candidate = ahead.back();
        // Only a record the run has decided to send gets its envelope out.
        const bool commit = candidate.What == Kind::Send && !PauseRequested;

        if (!pending && !commit) {
            // Nothing in flight: the rest goes as in the plain loop.
            for (; ahead.front().What == Kind::BadAddress; ahead.pop_front())
                MarkBadAddress(ahead.front().Index);
            if (candidate.What == Kind::End)
                return CompleteAt(candidate.Index, stop);
            if (PauseRequested)
                return PauseAt(candidate.Index, stop);
            SetResumeIndex(candidate.Index);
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
            const CMailItem item{started->Address, Settings.ReturnAddress, started->Text};
            pipeline.SendGroup(&item);
            started->Text.clear();
            planNextCandidate();
        } else {
            pipeline.SendGroup(nullptr);
        }
        CGroupReplies replies;
        pipeline.ReadGroupReplies(replies);

        if (pending) {
            LogAttempt(*pending, replies.Finished);
            if (replies.Finished != 0)
                return StopAt(pending->Index, replies.Finished, stop);
            MarkSent(pending->Index);
            pending.reset();
        }
        for (const CRecordPlan& plan : passed)
            MarkBadAddress(plan.Index);
        if (!started)
            continue;
        SetResumeIndex(started->Index);
        if (replies.Started == 0) {
            pending = std::move(started);
            continue;
        }
        LogAttempt(*started, replies.Started);
        if (replies.Started != kCancelledError && replies.StartRefusedRecipient) {
            MarkBadAddress(started->Index);
            continue;
        }
        return StopAt(started->Index, replies.Started, stop);
    }
}
