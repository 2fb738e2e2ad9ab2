// One record's steps of a send run: what it comes to, and how its outcome is recorded.
#include <cstdio>

#include "mail/AddressCheck.h"
#include "mail/SendRunner.h"
#include "mail/SendState.h"
#include "project/RecordStatus.h"

CSendRun::CRecordPlan CSendRun::Plan(int from, bool allow8Bit) {
    CRecordPlan plan;
    int i = from;
    while (i < RecordCount && !Doc.IsSelected(i))
        ++i;
    plan.Index = i;
    if (i >= RecordCount)
        return plan;

    plan.Address = Doc.GetEmailAddress(i);
    ComposeError composeReason = ComposeError::None;
    CComposeOptions options;
    options.Allow8Bit = allow8Bit;
    const bool composed =
        Doc.ComposeMessage(i, plan.Text, options, &plan.ComposeError, &composeReason);
    plan.Progress = ++ProgressCounter;
    // An address that could break out of its command line or header is never used.
    if (!IsValidAddress(plan.Address) || HoldsLineBreakOrNul(plan.Address) ||
        (!composed && composeReason == ComposeError::UnsafeHeaderValue))
        plan.What = CRecordPlan::Kind::BadAddress;
    else
        plan.What = composed ? CRecordPlan::Kind::Send : CRecordPlan::Kind::ComposeFailed;
    return plan;
}

void CSendRun::Announce(CRecordPlan& plan) {
    if (plan.Announced || plan.What == CRecordPlan::Kind::End)
        return;
    plan.Announced = true;
    char text[256];
    std::snprintf(text, sizeof text, "Sending %ld of %ld", plan.Progress, SelectedTotal);
    Window.SetStatusText(text);
    if (Context.Progress)
        Context.Progress(plan.Progress, SelectedTotal);
}

void CSendRun::MarkBadAddress(int index) {
    SetStatus(index, StatusBadAddress);
    SetResumeIndex(index + 1);
}

void CSendRun::MarkSent(int index) {
    SetStatus(index, StatusSent);
    SetResumeIndex(index + 1);
}

void CSendRun::LogAttempt(const CRecordPlan& plan, int result) {
    if (Log.IsOpen())
        Log.WriteAttempt(plan.Address, plan.Index, result);
}

SendEnding CSendRun::ComposeFailedAt(const CRecordPlan& plan, int& stop) {
    ShowMessage(plan.ComposeError.empty()
                    ? "The message for record " + std::to_string(plan.Index + 1) +
                          " could not be composed."
                    : plan.ComposeError);
    LogAttempt(plan, kComposeFailedError);
    return StopAt(plan.Index, kComposeFailedError, stop);
}

// The record keeps StatusNone, so the next run sends it again.
SendEnding CSendRun::StopAt(int index, int result, int& stop) {
    stop = index;
    // Pause cancels the blocked call: the record is where the run was paused, not a failed
    // delivery (either way the next run sends it again).
    if (result == kCancelledError && PauseRequested) {
        SetStatus(index, StatusPaused);
        return SendEnding::Paused;
    }
    char pane[256];
    std::snprintf(pane, sizeof pane, "Sending %d of %d - Error %d", index + 1, RecordCount, result);
    Window.SetStatusText(pane);
    return SendEnding::DeliveryFailed;
}

SendEnding CSendRun::PauseAt(int index, int& stop) {
    SetStatus(index, StatusPaused);
    stop = index;
    return SendEnding::Paused;
}

SendEnding CSendRun::CompleteAt(int index, int& stop) {
    stop = index;
    Window.SetStatusText("Complete");
    return SendEnding::Complete;
}
