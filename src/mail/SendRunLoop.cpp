// SPDX-License-Identifier: GPL-3.0-or-later
// The send loop. Records are planned (read once, composed) in list order and handed out in
// that order over the run's connections, each taking as many as its pipeline allows. Each
// connection has a thread of its own (CLaneWorkers) that does one step at a time for it:
// hand a message over, or settle the oldest. This thread gives every idle connection its next
// step, then takes whichever step finishes first: a connection whose server is slow to answer
// (an in-flow delay, a content filter, a stall) keeps none of the others waiting, and its time
// limits run on their own. Statuses, the log and the resume index are written here only, as
// each fate comes in: a record is marked in flight before its text goes and keeps the mark
// until its status is on the disk, and the resume index is always the first record whose fate
// is open.
#include <algorithm>
#include <chrono>
#include <utility>

#include "mail/MailTransport.h"
#include "mail/SendRunner.h"
#include "platform/CancelToken.h"
#include "project/RecordStatus.h"

namespace {

// A size in whole KB, rounded up: a limit of 2000 bytes is not "1 KB".
unsigned long long KilobytesUp(unsigned long long bytes) {
    return (bytes + 1023) / 1024;
}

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
        // A mail to send is announced once the limit lets it go: a run that stops at the
        // limit names no record after it.
        if (plan.What != CRecordPlan::Kind::Send)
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

// The connections share one window: a connection whose server holds its replies back (an
// in-flow delay) keeps only its share of the records waiting, while the others take the rest.
int CSendRun::LaneDepth(const CLane& lane) const {
    if (Settings.RateLimit > 0)
        return 1;  // paced messages gain nothing from overlapping
    const int depth = std::max(1, lane.Transport->PipelineDepth());
    const int share = std::max(2, depth / static_cast<int>(Lanes.size()));
    return std::min(depth, share);
}

bool CSendRun::Advance(CLane& lane, int& unrecorded) {
    if (lane.Running != CLane::Step::None)
        return true;
    // A fate already known (an envelope refused with the last replies) may stop the run
    // before anything more goes out.
    const bool unsettled = lane.Transport->Unsettled() > 0;
    if (unsettled && lane.Transport->OldestKnown()) {
        StartStep(lane, CLane::Step::Settle);
        return true;
    }
    bool failed = false;
    const bool started = HandOut(lane, unrecorded, failed);
    if (failed)
        return false;
    if (!started && unsettled)
        StartStep(lane, CLane::Step::Settle);
    return true;
}

bool CSendRun::HandOut(CLane& lane, int& unrecorded, bool& failed) {
    if (Stopping || !lane.Transport->Usable() || lane.Transport->Unsettled() >= LaneDepth(lane))
        return false;
    if (!PlanCandidate(unrecorded)) {
        failed = true;
        return false;
    }
    CRecordPlan& candidate = Ahead.front();
    switch (candidate.What) {
        case CRecordPlan::Kind::End:
            return false;
        case CRecordPlan::Kind::ComposeFailed:
            Stopping = CStopping{CStopping::Why::ComposeFailed, candidate, {}};
            return false;
        case CRecordPlan::Kind::ListChanged:
            Stopping = CStopping{CStopping::Why::ListChanged, candidate, {}};
            return false;
        case CRecordPlan::Kind::ListUnreadable:
            Stopping = CStopping{CStopping::Why::ListUnreadable, candidate, {}};
            return false;
        case CRecordPlan::Kind::BadAddress:
        case CRecordPlan::Kind::Send:
            break;
    }
    if (LimitReached()) {
        Stopping = CStopping{CStopping::Why::Limit, {}, {}};
        return false;
    }
    Announce(candidate);
    if (Control.PauseRequested()) {
        Control.NotePause();
        Stopping = CStopping{CStopping::Why::Pause, {}, {}};
        return false;
    }
    if (const int pace = PaceForRateLimit(); pace != 0) {
        if (pace == -1) {
            Control.NotePause();
            Stopping = CStopping{CStopping::Why::Pause, {}, {}};
            return false;
        }
        LogAttempt(candidate, pace);
        Stopping = CStopping{
            CStopping::Why::Failure, candidate,
            CResult::Failure(ErrorKind::Cancelled, pace, CCoreText(TextId::WaitCancelled))};
        return false;
    }
    // The record about to go is open, so the index on disk never passes it; and it is known
    // to be in flight before any of it can reach the server.
    if (!UpdateResumeIndex() || !MarkRunOpen() ||
        Statuses.SetInFlight(candidate.Index, true).Failed()) {
        unrecorded = candidate.Index;
        failed = true;
        return false;
    }
    LastSendStart = Monotonic();
    HasSent = true;
    ++Committed;
    lane.InFlight.push_back(std::move(candidate));
    Ahead.pop_front();
    StartStep(lane, CLane::Step::Submit);
    // Composed while the write travels; in lock step nothing travels meanwhile.
    if (LaneDepth(lane) > 1 && !PlanCandidate(unrecorded))
        failed = true;
    return true;
}

void CSendRun::StartStep(CLane& lane, CLane::Step step) {
    lane.Running = step;
    const auto index = static_cast<std::size_t>(&lane - Lanes.data());
    if (step == CLane::Step::Submit) {
        // The step reads its own record only: the run may take an older one off the lane
        // meanwhile.
        const CMailItem* mail = &lane.InFlight.back().Mail;
        Workers->Start(index, [&lane, mail] { lane.Transport->Submit(*mail); });
    } else {
        Workers->Start(index, [&lane] { lane.Outcome = lane.Transport->SettleOldest(); });
    }
}

bool CSendRun::StepFinished(CLane& lane, int& unrecorded) {
    const CLane::Step step = std::exchange(lane.Running, CLane::Step::None);
    lane.Usable = lane.Transport->Usable();
    if (step != CLane::Step::Settle)
        return true;
    const CMailOutcome outcome = std::move(lane.Outcome);
    // A mail the server took is recorded once its connection's next step is under way, so the
    // record's writes travel with the next mail: until then it stays in flight on the disk
    // (and before the resume index), and a kill meanwhile leaves it named, never sent twice
    // unasked. A failure is recorded first, as it may stop what would go next; so is the fate
    // that first moves the resume index on, as the project file is written then, and a run that
    // cannot write it must stop before the next mail.
    if (outcome.Result.Ok() && PersistedResumeIndex > 0 && !Advance(lane, unrecorded))
        return false;
    return SettleOne(lane, outcome, unrecorded);
}

// Settles the oldest message of lane with outcome; false when a status could not be written.
bool CSendRun::SettleOne(CLane& lane, const CMailOutcome& outcome, int& unrecorded) {
    CRecordPlan plan = std::move(lane.InFlight.front());
    lane.InFlight.pop_front();
    const int index = plan.Index;
    // Its fate is on the disk (or it is open again) before it leaves the flight; a mail that
    // may have reached the server without a word stays in flight for the next run to ask.
    auto landed = [&](bool recorded) {
        if (!recorded) {
            unrecorded = index;
            return false;
        }
        if (!outcome.TextMayHaveGone && Statuses.SetInFlight(index, false).Failed()) {
            unrecorded = index;
            return false;
        }
        return true;
    };
    const CResult& result = outcome.Result;
    if (result.Ok()) {
        RecipientAccepted = true;
        LogAttempt(plan, 0);
        return landed(MarkSent(index));
    }
    if (result.RecipientRefused && result.Kind != ErrorKind::Cancelled) {
        if (!SettleRefusedRecipient(plan, result, unrecorded))
            return false;
        return landed(true);
    }
    // Turned away for how it was sent: it goes once more, unless every connection did so.
    if (outcome.SendAgain && !Stopping && plan.SentAgain < static_cast<int>(Lanes.size())) {
        ++plan.SentAgain;
        --Committed;
        const auto at = std::lower_bound(
            Ahead.begin(), Ahead.end(), index,
            [](const CRecordPlan& ahead, int first) { return ahead.Index < first; });
        Ahead.insert(at, std::move(plan));
        return landed(true);
    }
    // A wait cut by a pause: the other connections settle what they have as usual.
    if (result.Kind == ErrorKind::Cancelled && Control.PauseRequested())
        Control.NotePause();
    // The server ended the session (421) or the connection broke, and the mail was not
    // taken: another session sends it. A refusal of the mail itself stops the run, as it
    // would over one connection.
    const bool sessionLost = !lane.Usable && !outcome.TextMayHaveGone &&
                             (result.Number == 421 || result.Kind == ErrorKind::Network ||
                              result.Kind == ErrorKind::Tls);
    const bool otherLane = std::any_of(Lanes.begin(), Lanes.end(), [&](const CLane& other) {
        return &other != &lane && other.Usable;
    });
    if (sessionLost && !Control.PauseRequested() && !Stopping && otherLane) {
        LostSession = result;
        const auto at = std::lower_bound(
            Ahead.begin(), Ahead.end(), index,
            [](const CRecordPlan& ahead, int first) { return ahead.Index < first; });
        Ahead.insert(at, std::move(plan));
        return landed(true);
    }
    FirstLeftOpen = std::min(FirstLeftOpen, index);
    // Once the run stops, what was dropped with a connection stays open, unlogged.
    if (Stopping)
        return landed(true);
    LogAttempt(plan, result.Number, result.ServerReply);
    Stopping = CStopping{CStopping::Why::Failure, std::move(plan), result};
    return landed(true);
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
        Lanes.push_back({});
        Lanes.back().Transport = transport;
        Lanes.back().Usable = transport->Usable();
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
            ErrorKind::Compose, 0,
            CCoreText(TextId::MailTooLarge, KilobytesUp(largest), KilobytesUp(limit)));
        return SendEnding::NotReady;
    }
    Ahead.clear();
    Unplanned = start;
    FirstLeftOpen = RecordCount;
    Stopping.reset();
    LostSession = CResult::Failure(ErrorKind::Network, 0, CCoreText(TextId::EveryConnectionEnded));

    CLaneWorkers workers(Lanes.size());
    Workers = &workers;
    const SendEnding ending = RunLanes(stop);
    // A status that could not be written ends the run at once: what is under way finishes,
    // and its records stay open.
    workers.WaitForAll();
    Workers = nullptr;
    return ending;
}

// Every lane gets its next step; then the run waits for whichever finishes first.
SendEnding CSendRun::RunLanes(int& stop) {
    int unrecorded = -1;
    for (;;) {
        for (CLane& lane : Lanes)
            if (!Advance(lane, unrecorded))
                return NotRecordedAt(unrecorded, stop);
        if (Workers->AnyBusy()) {
            if (!StepFinished(Lanes[Workers->TakeFinished()], unrecorded))
                return NotRecordedAt(unrecorded, stop);
            continue;
        }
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
