// SPDX-License-Identifier: GPL-3.0-or-later
// The send loop. Records are planned (read once, composed) in list order and handed out in
// that order over the run's connections, each taking as many as its pipeline allows. Every
// round first hands out to each connection, composing the next record while the writes
// travel, then settles one message on each: so all connections work at once, and a record's
// status reaches the status file before the next text goes out on its connection. The resume
// index is always the first record whose fate is open.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "mail/MailTransport.h"
#include "mail/SendRunner.h"
#include "platform/CancelToken.h"
#include "project/RecordStatus.h"

namespace {

// Waiting on several connections at once: the slices between which Pause is looked for, and
// how long before the earliest one is waited for alone.
constexpr int kLaneWaitSliceMs = 20;
constexpr std::chrono::seconds kLaneWaitLimit{1};

}  // namespace

// Plans records until Ahead ends with one to hand out (or the end of the list); bad addresses
// are settled on the way. False when a status could not be written (its index in unrecorded).
bool CSendRun::PlanCandidate(int& unrecorded) {
    // The end of the list and a list that changed end the planning.
    while (Ahead.empty() || (Ahead.back().What != CRecordPlan::Kind::End &&
                             Ahead.back().What != CRecordPlan::Kind::ListChanged &&
                             Ahead.back().What != CRecordPlan::Kind::ListUnreadable)) {
        if (!Ahead.empty() && Ahead.back().What != CRecordPlan::Kind::BadAddress)
            return true;
        CRecordPlan plan = Plan(Unplanned, Allow8Bit);
        Unplanned = plan.Index + 1;
        Announce(plan);
        if (plan.What == CRecordPlan::Kind::BadAddress) {
            if (!MarkBadAddress(plan.Index)) {
                unrecorded = plan.Index;
                return false;
            }
            continue;
        }
        Ahead.push_back(std::move(plan));
    }
    return true;
}

int CSendRun::FirstOpen() const {
    int first = Ahead.empty() ? std::min(Unplanned, RecordCount) : Ahead.front().Index;
    first = std::min(first, FirstLeftOpen);
    for (const CLane& lane : Lanes)
        if (!lane.InFlight.empty())
            first = std::min(first, lane.InFlight.front().Index);
    return first;
}

bool CSendRun::UpdateResumeIndex() {
    return SetResumeIndex(FirstOpen());
}

// Paced messages gain nothing from overlapping.
int CSendRun::LaneDepth(const CLane& lane) const {
    return Settings.RateLimit > 0 ? 1 : std::max(1, lane.Transport->PipelineDepth());
}

// Hands records to lane up to its depth; false when a status could not be written.
bool CSendRun::HandOut(CLane& lane, int& unrecorded) {
    for (;;) {
        // A fate already known (an envelope refused with the last replies) may stop the run
        // before anything more goes out.
        while (!lane.InFlight.empty() && lane.Transport->OldestKnown())
            if (!SettleOne(lane, unrecorded))
                return false;
        if (Stopping || !lane.Transport->Usable() || lane.Transport->Unsettled() >= LaneDepth(lane))
            return true;
        if (!PlanCandidate(unrecorded))
            return false;
        CRecordPlan& candidate = Ahead.front();
        if (candidate.What == CRecordPlan::Kind::End)
            return true;
        if (candidate.What == CRecordPlan::Kind::ComposeFailed) {
            Stopping = CStopping{CStopping::Why::ComposeFailed, candidate, {}};
            return true;
        }
        if (candidate.What == CRecordPlan::Kind::ListChanged) {
            Stopping = CStopping{CStopping::Why::ListChanged, candidate, {}};
            return true;
        }
        if (candidate.What == CRecordPlan::Kind::ListUnreadable) {
            Stopping = CStopping{CStopping::Why::ListUnreadable, candidate, {}};
            return true;
        }
        if (LimitReached()) {
            Stopping = CStopping{CStopping::Why::Limit, {}, {}};
            return true;
        }
        if (Control.PauseRequested()) {
            Control.NotePause();
            Stopping = CStopping{CStopping::Why::Pause, {}, {}};
            return true;
        }
        if (const int pace = PaceForRateLimit(); pace != 0) {
            if (pace == -1) {
                Control.NotePause();
                Stopping = CStopping{CStopping::Why::Pause, {}, {}};
                return true;
            }
            LogAttempt(candidate, pace);
            Stopping = CStopping{
                CStopping::Why::Failure, candidate,
                CResult::Failure(ErrorKind::Cancelled, pace, CCoreText(TextId::WaitCancelled))};
            return true;
        }
        // The record about to go is open, so the index on disk never passes it.
        if (!UpdateResumeIndex() || !MarkRunOpen()) {
            unrecorded = candidate.Index;
            return false;
        }
        LastSendStart = Monotonic();
        HasSent = true;
        ++Committed;
        lane.Transport->Submit(candidate.Mail);
        lane.InFlight.push_back(std::move(candidate));
        Ahead.pop_front();
        // Composed while the write travels; in lock step nothing travels meanwhile.
        if (LaneDepth(lane) > 1 && !PlanCandidate(unrecorded))
            return false;
    }
}

// Settles the oldest message of lane; false when a status could not be written.
bool CSendRun::SettleOne(CLane& lane, int& unrecorded) {
    const CMailOutcome outcome = lane.Transport->SettleOldest();
    CRecordPlan plan = std::move(lane.InFlight.front());
    lane.InFlight.pop_front();
    const CResult& result = outcome.Result;
    if (result.Ok()) {
        RecipientAccepted = true;
        LogAttempt(plan, 0);
        if (!MarkSent(plan.Index)) {
            unrecorded = plan.Index;
            return false;
        }
        return true;
    }
    if (result.RecipientRefused && result.Kind != ErrorKind::Cancelled)
        return SettleRefusedRecipient(plan, result, unrecorded);
    // A wait cut by a pause: the other connections settle what they have as usual.
    if (result.Kind == ErrorKind::Cancelled && Control.PauseRequested())
        Control.NotePause();
    // The server ended the session (421) or the connection broke, and the mail was not
    // taken: another session sends it. A refusal of the mail itself stops the run, as it
    // would over one connection.
    const bool sessionLost = !lane.Transport->Usable() && !outcome.TextMayHaveGone &&
                             (result.Number == 421 || result.Kind == ErrorKind::Network ||
                              result.Kind == ErrorKind::Tls);
    const bool otherLane = std::any_of(Lanes.begin(), Lanes.end(), [&](const CLane& other) {
        return &other != &lane && other.Transport->Usable();
    });
    if (sessionLost && !Control.PauseRequested() && !Stopping && otherLane) {
        LostSession = result;
        const auto at = std::lower_bound(
            Ahead.begin(), Ahead.end(), plan.Index,
            [](const CRecordPlan& ahead, int index) { return ahead.Index < index; });
        Ahead.insert(at, std::move(plan));
        return true;
    }
    FirstLeftOpen = std::min(FirstLeftOpen, plan.Index);
    // Once the run stops, what was dropped with a connection stays open, unlogged.
    if (Stopping)
        return true;
    LogAttempt(plan, result.Number, result.ServerReply);
    Stopping = CStopping{CStopping::Why::Failure, std::move(plan), result};
    return true;
}

// Waits until one of lanes can be settled; after a while, or when Pause or a cancel comes, the
// lane with the earliest record is taken anyway, to be
// settled within its own time limits.
CSendRun::CLane& CSendRun::FirstToAnswer(const std::vector<CLane*>& lanes) {
    CLane* earliest = lanes.front();
    for (CLane* lane : lanes)
        if (lane->InFlight.front().Index < earliest->InFlight.front().Index)
            earliest = lane;
    if (lanes.size() == 1)
        return *earliest;
    std::vector<pollfd> handles;
    for (CLane* lane : lanes) {
        const int handle = lane->Transport->WaitHandle();
        if (handle < 0)
            return *lane;
        handles.push_back({handle, POLLIN, 0});
    }
    const auto giveUp = Clock::now() + kLaneWaitLimit;
    const CCancelWait cancel(&Control.Token());
    while (!Control.PauseRequested() && Clock::now() < giveUp) {
        if (::poll(handles.data(), handles.size(), kLaneWaitSliceMs) > 0) {
            for (std::size_t i = 0; i < handles.size(); ++i)
                if (handles[i].revents != 0)
                    return *lanes[i];
        }
        if (cancel.Cancelled())
            break;
    }
    return *earliest;
}

SendEnding CSendRun::Finish(int& stop) {
    const int first = FirstOpen();
    if (!Stopping)
        return CompleteAt(first, stop);
    switch (Stopping->Reason) {
        case CStopping::Why::Pause:
            return PauseAt(first, stop);
        case CStopping::Why::ComposeFailed:
            return ComposeFailedAt(Stopping->Plan, stop);
        case CStopping::Why::ListChanged:
            return ListChangedAt(first, stop);
        case CStopping::Why::ListUnreadable:
            stop = first;
            return ListUnreadableAt(Stopping->Plan.Index, Stopping->Plan.ReadFailure);
        case CStopping::Why::Limit:
            return LimitAt(first, stop);
        case CStopping::Why::Failure:
            break;
    }
    if (Stopping->Result.Number == kCancelledError && Control.PauseRequested())
        return PauseAt(first, stop);
    const SendEnding ending = StopAt(Stopping->Plan.Index, Stopping->Result, stop);
    stop = std::min(stop, first);
    if (Stopping->EveryoneRefused)
        FailureResult.Sentence =
            CCoreText(TextId::ServerRefusesEveryRecipient, CCoreText(TextId::RecordIndex, stop));
    return ending;
}

SendEnding CSendRun::SendRecords(const std::vector<IMailTransport*>& transports, int start,
                                 int& stop) {
    SetStatusText(CCoreText(TextId::StartingSend));
    Lanes.clear();
    Allow8Bit = true;
    unsigned long long limit = 0;
    for (IMailTransport* transport : transports) {
        Lanes.push_back({transport, {}});
        // A record's text may go over any of them.
        Allow8Bit = Allow8Bit && transport->Supports8BitMime();
        if (const unsigned long long size = transport->MaxMessageSize();
            size > 0 && (limit == 0 || size < limit))
            limit = size;
    }
    // Attachments go out in base64, a third larger; a run whose largest mail the server would
    // refuse is stopped before its first one.
    const unsigned long long largest =
        LargestAttachments / 3 * 4 + LargestAttachments % 3 + Message.Body.size() + 4096;
    if (limit > 0 && LargestAttachments > 0 && largest > limit) {
        stop = start;
        FailureResult = CResult::Failure(
            ErrorKind::Compose, 0, CCoreText(TextId::MailTooLarge, largest / 1024, limit / 1024));
        return SendEnding::NotReady;
    }
    Ahead.clear();
    Unplanned = start;
    FirstLeftOpen = RecordCount;
    Stopping.reset();
    LostSession = CResult::Failure(ErrorKind::Network, 0, CCoreText(TextId::EveryConnectionEnded));

    int unrecorded = -1;
    for (;;) {
        for (CLane& lane : Lanes)
            if (!HandOut(lane, unrecorded))
                return NotRecordedAt(unrecorded, stop);
        // A message on every connection whose replies are in; when none has them yet, the
        // first to answer.
        std::vector<CLane*> waiting;
        bool settled = false;
        const auto busy = std::count_if(Lanes.begin(), Lanes.end(),
                                        [](const CLane& lane) { return !lane.InFlight.empty(); });
        for (CLane& lane : Lanes) {
            if (lane.InFlight.empty())
                continue;
            // With one connection busy there is nothing to choose between.
            if (busy > 1 && !lane.Transport->ReadyToSettle()) {
                waiting.push_back(&lane);
                continue;
            }
            if (!SettleOne(lane, unrecorded))
                return NotRecordedAt(unrecorded, stop);
            settled = true;
        }
        if (!settled && !waiting.empty() && !SettleOne(FirstToAnswer(waiting), unrecorded))
            return NotRecordedAt(unrecorded, stop);
        if (settled || !waiting.empty())
            continue;
        // Nothing in flight: the run ends when nothing more can be handed out.
        const bool anyUsable = std::any_of(
            Lanes.begin(), Lanes.end(), [](const CLane& lane) { return lane.Transport->Usable(); });
        if (Stopping || (!Ahead.empty() && Ahead.front().What == CRecordPlan::Kind::End))
            return Finish(stop);
        if (!anyUsable) {
            // Every connection ended; a record was handed back with nowhere to go.
            if (!PlanCandidate(unrecorded))
                return NotRecordedAt(unrecorded, stop);
            if (Ahead.front().What == CRecordPlan::Kind::End)
                return Finish(stop);
            Stopping = CStopping{CStopping::Why::Failure, Ahead.front(), LostSession};
            return Finish(stop);
        }
    }
}
