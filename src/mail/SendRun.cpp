// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SendRun.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "mail/ConnectTransports.h"
#include "mail/MailTransport.h"
#include "mail/SendPreflight.h"
#include "mail/SendReport.h"
#include "mail/SendRunner.h"
#include "mail/SmtpPassword.h"
#include "message/MailDate.h"
#include "platform/AtomicFile.h"
#include "platform/CancelToken.h"
#include "platform/ProfileFile.h"
#include "platform/UserPaths.h"
#include "project/Settings.h"

namespace {

using Clock = CSendRun::Clock;

// Waits in short slices, so that Pause or Ctrl-C can cut the wait short.
bool WaitWatchingPause(std::chrono::milliseconds duration, CRunControl& control) {
    const auto deadline = Clock::now() + duration;
    const CCancelWait cancel(&control.Token());
    for (;;) {
        if (control.PauseRequested() || cancel.Cancelled())
            return false;
        const auto now = Clock::now();
        if (now >= deadline)
            return true;
        std::this_thread::sleep_for(
            std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(20)));
    }
}

}  // namespace

int FirstRecordLeft(const IStatusStore& statuses, int recordCount, int first) {
    for (int i = std::max(first, 0); i < recordCount; ++i) {
        if (!statuses.IsSelected(i))
            continue;
        const int status = statuses.GetRecordStatus(i);
        if (status != StatusSent && status != StatusBadAddress)
            return i;
    }
    return recordCount;
}

std::vector<int> RecordsLeftInFlight(const IStatusStore& statuses, int recordCount) {
    std::vector<int> left;
    for (const int index : statuses.InFlightRecords()) {
        if (index < 0 || index >= recordCount)
            continue;
        const int status = statuses.GetRecordStatus(index);
        if (status != StatusSent && status != StatusBadAddress)
            left.push_back(index);
    }
    std::sort(left.begin(), left.end());
    left.erase(std::unique(left.begin(), left.end()), left.end());
    return left;
}

CCoreText RecordListText(const std::vector<int>& records, std::size_t runsNamed) {
    std::vector<CCoreText> runs;
    std::size_t named = 0;
    for (std::size_t first = 0; first < records.size() && runs.size() < runsNamed;) {
        std::size_t last = first;
        while (last + 1 < records.size() && records[last + 1] == records[last] + 1)
            ++last;
        // Two neighbours read better as two.
        if (last == first + 1)
            last = first;
        runs.push_back(last == first ? CCoreText(TextId::RecordIndex, records[first])
                                     : CCoreText(TextId::RecordSpan,
                                                 CCoreText(TextId::RecordIndex, records[first]),
                                                 CCoreText(TextId::RecordIndex, records[last])));
        named = last + 1;
        first = last + 1;
    }
    if (runs.empty())
        return {};
    // Joined in pairs, round after round: a list of thousands nests a dozen texts deep, not
    // thousands.
    while (runs.size() > 1) {
        std::vector<CCoreText> joined;
        for (std::size_t i = 0; i < runs.size(); i += 2)
            joined.push_back(
                i + 1 < runs.size()
                    ? CCoreText(TextId::ItemAfterItem, std::move(runs[i]), std::move(runs[i + 1]))
                    : std::move(runs[i]));
        runs = std::move(joined);
    }
    if (named < records.size())
        return CCoreText(TextId::RecordsAndMore, std::move(runs[0]), records.size() - named);
    return std::move(runs[0]);
}

CCoreText InFlightQuestion(const std::vector<int>& records) {
    return CCoreText(TextId::InFlightQuestion, RecordListText(records, kRecordRunsShown));
}

void CSendRun::TakeJob() {
    if (Context.Settings)
        Settings = *Context.Settings;
    Message = Job.Message;
    Merge = CMergeTemplate(Message);
    Sender = {Settings.RealName, Settings.ReturnAddress};
    Records = Context.Records;
    RecordCount = Records->GetRecordCount();
    ListPath = Job.ListPath;
    if (!ListPath.empty() && !IdentifyFile(ListPath, ListIdentity))
        ListPath.clear();  // a list that cannot be looked at has been said already
    // Every mail of the run is dated in the zone of its start.
    ReadLocalTimeZone();
}

CCoreText SendAgainQuestion(long alreadySent) {
    return CCoreText(alreadySent == 1 ? TextId::SendOneAgainQuestion : TextId::SendAgainQuestion,
                     alreadySent);
}

// Complete when the run may connect; otherwise how it ends before anything was sent.
SendEnding CSendRun::CheckBeforeConnecting(int start) {
    const CPreflight report =
        CheckBeforeSending(Merge, Sender, Job.MessageProblem, Statuses, *Records, start);
    if (report.ReadFailure.Failed())
        return ListUnreadableAt(report.UnreadRecord, report.ReadFailure);
    if (!report.Problems.empty()) {
        FailureResult = CResult::Failure(ErrorKind::Compose, 0, report.ProblemText());
        return SendEnding::NotReady;
    }
    LargestAttachments = report.LargestAttachments;
    auto ask = [this](const CCoreText& question) {
        return Prompt && Prompt->ShowMessage(question, MessageStyle::YesNoQuestionDefaultNo) ==
                             MessageAnswer::Yes;
    };
    // A run that continues sends none of them again.
    if (report.AlreadySent > 0 && !PassOverSent &&
        !(Context.ConfirmSendAgain ? Context.ConfirmSendAgain(report.AlreadySent)
                                   : ask(SendAgainQuestion(report.AlreadySent))))
        return SendEnding::AlreadySent;
    return SendEnding::Complete;
}

bool CSendRun::SendInFlightAgain(const std::vector<int>& records) {
    switch (Context.InFlight) {
        case InFlightChoice::Send:
            return true;
        case InFlightChoice::Skip:
            return false;
        case InFlightChoice::Ask:
            break;
    }
    return Prompt && Prompt->ShowMessage(InFlightQuestion(records), MessageStyle::YesNoQuestion) ==
                         MessageAnswer::Yes;
}

int CSendRun::FirstToContinue(const std::vector<int>& skipped, int first) const {
    int index = FirstRecordLeft(Statuses, RecordCount, first);
    while (index < RecordCount && std::binary_search(skipped.begin(), skipped.end(), index))
        index = FirstRecordLeft(Statuses, RecordCount, index + 1);
    return index;
}

void CSendRun::SaySkippedInFlight(const std::vector<int>& skipped) {
    // The log names every one of them; the person is told the start of the list.
    if (Log.IsOpen() && !Log.WriteNotice(EnglishText(
                            CCoreText(TextId::InFlightNotSentAgain, RecordListText(skipped)))))
        LogLost = true;
    const CCoreText said(TextId::InFlightNotSentAgain, RecordListText(skipped, kRecordRunsShown));
    if (Context.Notice)
        Context.Notice(said);
    else
        SetStatusText(said);
}

SendEnding CSendRun::Run() {
    // Held from before anything changes to the end of the run.
    // The message view's edits are part of the message from here on; nothing later in the
    // run reaches back into the document or its views.
    Job = Context.TakeJob();
    if (!Job.ProjectPath.empty()) {
        // Keyed by what the run writes, so every way of reaching that file meets this lock.
        const CResult locked =
            Lock.Acquire(RunLockPath(Job.StatusPath.empty() ? Job.ProjectPath : Job.StatusPath));
        if (locked.Failed()) {
            FailureResult = locked;
            return Lock.HeldByAnother() ? SendEnding::Locked : SendEnding::NotRecorded;
        }
    }
    const CSettings none;
    if (Context.ServerNeeded &&
        SendSettingsIncomplete(Context.Settings ? *Context.Settings : none)) {
        ShowMessage(CCoreText(TextId::SettingsIncomplete));
        if (Context.Configure)
            Context.Configure();
    }
    TakeJob();
    // A list that could not be read is not an empty one: nothing is sent or marked.
    if (Job.ListProblem.Failed()) {
        FailureResult = Job.ListProblem;
        return SendEnding::ListUnreadable;
    }
    // Mail to whatever field now stands where the e-mail field was would go to the wrong
    // people; said before anything is asked.
    if (CResult field = CheckEmailField(Message); field.Failed()) {
        FailureResult = std::move(field);
        return SendEnding::NotReady;
    }
    // Mail to others than the records themselves goes out once the user allowed it.
    if (Job.ConfirmRecipients && !Job.ConfirmRecipients(Prompt))
        return SendEnding::NotConfirmed;
    if (!ConfirmPlaceholders() || !ConfirmEmptyMessage())
        return SendEnding::NotConfirmed;

    // The statuses say where to go on, and what was sent, only for the list they were
    // written for: nothing goes out by stale places until the records are selected anew or
    // the statuses cleared.
    if (Statuses.ListChangedSinceStatuses()) {
        FailureResult = CResult::Failure(
            ErrorKind::LocalFile, 0,
            CCoreText(Context.Start == RunStart::Resume ? TextId::ListChangedBeforeResume
                                                        : TextId::ListChangedSinceStatuses,
                      Job.ListName));
        return SendEnding::ListChanged;
    }
    bool resume = Context.Start == RunStart::Resume;
    if (Context.Start == RunStart::AskWhenOpen &&
        (Statuses.IsRunOpen() || Statuses.GetResumeIndex() > 0))
        resume = !(Prompt &&
                   Prompt->ShowMessage(CCoreText(TextId::RestartQuestion),
                                       MessageStyle::YesNoQuestionDefaultNo) == MessageAnswer::Yes);
    // The mails the last run handed to the server without hearing its answer are never sent
    // twice unasked: they go again, or their records are recorded as sent, as chosen. The
    // choice takes effect once the run goes; a run that stops before keeps them in flight.
    std::vector<int> skipped;
    if (resume) {
        const std::vector<int> inFlight = RecordsLeftInFlight(Statuses, RecordCount);
        if (!inFlight.empty() && Context.InFlight == InFlightChoice::Ask &&
            Context.InFlightUnchosen) {
            Context.InFlightUnchosen(inFlight);
            return SendEnding::NotConfirmed;
        }
        if (!inFlight.empty() && !SendInFlightAgain(inFlight))
            skipped = inFlight;
    }
    // A run that continues sends the selected records not sent yet, wherever the one before
    // stopped or was killed: the statuses written through record every step.
    int start = 0;
    if (resume) {
        start = FirstToContinue(skipped);
        PassOverSent = true;
    }
    RunMarkedOpen = Statuses.IsRunOpen();
    // Nothing left to continue with: the run is over.
    if (resume && start >= RecordCount) {
        if (!skipped.empty()) {
            // The log gets a block of its own for what was recorded.
            if (Settings.Log) {
                LogPath = Context.LogPath.empty() ? SendLogPath() : Context.LogPath;
                if (!Log.Open(LogPath)) {
                    FailureResult = CResult::Failure(ErrorKind::LocalFile, errno,
                                                     CCoreText(TextId::SendLogNotOpened, LogPath));
                    return SendEnding::NotRecorded;
                }
                LogLost = !Log.WriteStart(Now());
            }
            for (const int index : skipped)
                Statuses.SetRecordStatus(index, StatusSent);
            if (!Job.ProjectPath.empty() && !Job.StatusPath.empty() &&
                Statuses.WriteStatusFileIfChanged().Failed()) {
                FailureResult = CResult::Failure(
                    ErrorKind::LocalFile, 0, CCoreText(TextId::StatusesNotWritten, Job.StatusPath));
                return SendEnding::NotRecorded;
            }
            SaySkippedInFlight(skipped);
            if (Log.IsOpen() && !Log.WriteComplete(Now()))
                LogLost = true;
        }
        if (CResult cleared = Statuses.ClearInFlight(); cleared.Failed()) {
            FailureResult = std::move(cleared);
            return SendEnding::NotRecorded;
        }
        Statuses.SetRunOpen(false);
        Statuses.SetResumeIndex(0);
        if (Statuses.PersistResumeIndex().Failed()) {
            FailureResult = CResult::Failure(ErrorKind::LocalFile, 0,
                                             CCoreText(TextId::RunEndNotRecorded, Job.ProjectPath));
            return SendEnding::NotRecorded;
        }
        SetStatusText(CCoreText(TextId::Complete));
        if (LogLost)
            FailureResult =
                CResult::Failure(ErrorKind::LocalFile, 0, CCoreText(TextId::SendLogLost, LogPath));
        return SendEnding::Complete;
    }

    if (const SendEnding checked = CheckBeforeConnecting(start); checked != SendEnding::Complete)
        return checked;

    // A log that cannot be opened is found before anything changes.
    if (Settings.Log) {
        LogPath = Context.LogPath.empty() ? SendLogPath() : Context.LogPath;
        if (!Log.Open(LogPath)) {
            FailureResult = CResult::Failure(ErrorKind::LocalFile, errno,
                                             CCoreText(TextId::SendLogNotOpened, LogPath));
            return SendEnding::NotRecorded;
        }
    }

    // A run that continues keeps what the unfinished one sent after the place it stopped:
    // with several connections, or whole transactions streaming, later records may have been
    // sent while an earlier one stayed open.
    std::vector<std::pair<int, std::uint8_t>> keptSent;
    if (PassOverSent)
        for (int i = start; i < RecordCount; ++i)
            if (Statuses.IsSelected(i) && Statuses.GetRecordStatus(i) == StatusSent)
                keptSent.emplace_back(i, Statuses.GetRecordFlag(i));
    Statuses.ClearStatusFrom(start);
    for (const auto& [index, flag] : keptSent)
        Statuses.SetRecordFlag(index, flag);
    // Written with the other statuses below, before the in-flight set is cleared.
    for (const int index : skipped)
        Statuses.SetRecordStatus(index, StatusSent);
    if (Statuses.GetSelectedCount() == 0)
        Statuses.UpdateSelectedCount(-1);
    SelectedTotal = Statuses.GetSelectedCount();
    // A run that continues counts on from the records before it.
    ProgressCounter = CountSelected(Statuses, 0, std::min(start, RecordCount));
    RunStart = RunStop = start;
    // The cleared statuses and the start index go to disk before anything is sent; a run
    // that cannot record its progress does not start.
    Statuses.SetResumeIndex(start);
    PersistedResumeIndex = start;
    // What the files hold already is not written again; the project file must still be one
    // the run can rewrite when the index leaves its start.
    const bool indexOnDisk =
        GetProfileInt(Job.ProjectPath, "Settings", "LastIndexSent", -1) == start &&
        (GetProfileInt(Job.ProjectPath, "Run", "Open", 0) != 0) == RunMarkedOpen &&
        CanReplaceFile(Job.ProjectPath);
    bool recorded = Job.ProjectPath.empty() || indexOnDisk || Statuses.PersistResumeIndex().Ok();
    if (recorded && !Job.ProjectPath.empty() && !Job.StatusPath.empty())
        recorded = Statuses.WriteStatusFileIfChanged().Ok();
    // What was in flight has been sent again or recorded: from here on the set is this run's.
    if (recorded)
        recorded = Statuses.ClearInFlight().Ok();
    int stop = start;
    if (!recorded) {
        FailureResult = CResult::Failure(ErrorKind::LocalFile, 0,
                                         CCoreText(TextId::ProgressNotRecordable, Job.ProjectPath));
        SetStatusText({});
        return SendEnding::NotRecorded;
    }
    if (Settings.Log)
        LogLost = !Log.WriteStart(Now());
    if (!skipped.empty())
        SaySkippedInFlight(skipped);

    // Files written instead of mail sent: there is nothing to connect to.
    if (Context.ServerNeeded)
        SetStatusText(CCoreText(TextId::Connecting));
    SendEnding ending = SendEnding::ConnectFailed;
    std::string password;
    if (ObtainPassword(Context, Settings, Prompt, password)) {
        std::vector<std::unique_ptr<IMailTransport>> transports;
        std::vector<IMailTransport*> made;
        for (int i = 0; i < ConnectionCount(); ++i) {
            std::unique_ptr<IMailTransport> transport =
                Context.MakeTransport ? Context.MakeTransport(Settings, password)
                                      : MakeSmtpTransport(Settings, password);
            if (!transport)
                break;
            transport->WatchCancel(&Control.Token());
            made.push_back(transport.get());
            transports.push_back(std::move(transport));
        }
        // A connection that fails leaves the run to the others.
        const std::vector<CResult> results = ConnectTransports(made, Settings.SMTPServer);
        std::vector<IMailTransport*> connected;
        for (std::size_t i = 0; i < made.size(); ++i) {
            // The connections go to one server: what the first says holds for all.
            for (const CCoreText& notice : made[i]->TakeNotices()) {
                if (i > 0)
                    continue;
                if (Log.IsOpen() && !Log.WriteNotice(EnglishText(notice)))
                    LogLost = true;
                if (Context.Notice)
                    Context.Notice(notice);
                else
                    SetStatusText(notice);
            }
            if (results[i].Ok())
                connected.push_back(made[i]);
            else if (connected.empty() && FailureResult.Ok())
                FailureResult = results[i];
        }
        std::fill(password.begin(), password.end(), '\0');
        if (!connected.empty()) {
            FailureResult = {};
            ending = SendRecords(connected, start, stop);
            // A list that changed after its last record was taken keeps its statuses tied to
            // the list they were written for.
            if (!ListUnchanged())
                Statuses.NoteListChanged();
        }
        // Every session says goodbye first, so the replies are waited for once, not in turn.
        for (std::unique_ptr<IMailTransport>& transport : transports)
            transport->SendQuit();
        for (std::unique_ptr<IMailTransport>& transport : transports)
            transport->Close();
    }
    if (ending == SendEnding::ConnectFailed)
        SetStatusText({});
    RunStop = stop;

    if (Log.IsOpen() && !Log.WriteComplete(Now()))
        LogLost = true;
    if (Statuses.SyncStatusFile().Failed() && ending != SendEnding::NotRecorded) {
        FailureResult = CResult::Failure(ErrorKind::LocalFile, 0,
                                         CCoreText(TextId::StatusesNotWritten, Job.StatusPath));
        ending = SendEnding::NotRecorded;
    }
    // A run that leaves nothing in flight leaves no in-flight file.
    if (Statuses.InFlightRecords().empty()) {
        if (CResult cleared = Statuses.ClearInFlight();
            cleared.Failed() && ending != SendEnding::NotRecorded) {
            FailureResult = std::move(cleared);
            ending = SendEnding::NotRecorded;
        }
    }
    // A resume index past the end (the list became shorter) starts the next run
    // afresh. A run that reached the end is no longer open; one that sent nothing leaves the
    // mark as it found it.
    Statuses.SetResumeIndex(stop >= RecordCount ? 0 : stop);
    if (ending == SendEnding::Complete)
        Statuses.SetRunOpen(false);
    if (Statuses.PersistResumeIndex().Failed() && ending != SendEnding::NotRecorded) {
        FailureResult = CResult::Failure(ErrorKind::LocalFile, 0,
                                         CCoreText(TextId::RunEndNotRecorded, Job.ProjectPath));
        if (ending == SendEnding::Complete)
            ending = SendEnding::NotRecorded;
    }
    if (LogLost && FailureResult.Ok())
        FailureResult =
            CResult::Failure(ErrorKind::LocalFile, 0, CCoreText(TextId::SendLogLost, LogPath));
    return ending;
}

// 0 when the next message may go now (after waiting out the rate limit), else
// why not: -1 Pause was requested during the wait, kCancelledError the wait was
// cancelled otherwise.
int CSendRun::PaceForRateLimit() {
    if (Settings.RateLimit <= 0 || !HasSent)
        return 0;
    const auto interval =
        std::chrono::milliseconds((60000 + Settings.RateLimit - 1) / Settings.RateLimit);
    const auto due = LastSendStart + interval;
    const auto now = Monotonic();
    if (now < due) {
        const bool waited = Wait(std::chrono::ceil<std::chrono::milliseconds>(due - now));
        if (Control.PauseRequested())
            return -1;
        if (!waited)
            return kCancelledError;
    }
    return 0;
}

int CSendRun::ConnectionCount() const {
    const int wanted = Context.Connections > 0 ? Context.Connections : Settings.SMTPConnections;
    return std::clamp(wanted, 1, kMaxSmtpConnections);
}

bool CSendRun::Wait(std::chrono::milliseconds duration) const {
    return Context.Wait ? Context.Wait(duration) : WaitWatchingPause(duration, Control);
}

// The document always holds the index of the first record whose fate is open. The project
// file gets it only when it leaves 0 and at the end of the run: the statuses written through
// record every step, and a run that continues finds its place from them (FirstRecordLeft),
// while rewriting the project file costs more than sending a mail.
// Before the first mail of the run: from here on an interrupted run is known as open, whatever
// the index says.
bool CSendRun::MarkRunOpen() {
    if (RunMarkedOpen)
        return true;
    Statuses.SetRunOpen(true);
    if (Statuses.PersistResumeIndex().Failed())
        return false;
    RunMarkedOpen = true;
    PersistedResumeIndex = Statuses.GetResumeIndex();
    return true;
}

bool CSendRun::SetResumeIndex(int index) {
    Statuses.SetResumeIndex(index);
    if (PersistedResumeIndex == 0 && index > 0) {
        if (Statuses.PersistResumeIndex().Failed())
            return false;
        PersistedResumeIndex = index;
    }
    return true;
}

bool SendSettingsIncomplete(const CSettings& settings) {
    return settings.ReturnAddress.size() < 5 || settings.SMTPServer.size() < 5;
}

SendEnding OnSend(const CSendRunContext& context, CResult* failure) {
    CRunControl ownControl;  // for a run nobody pauses
    CRunControl& control = context.Control ? *context.Control : ownControl;
    const CRunHold running(control);
    if (!running.Held())
        return SendEnding::Busy;
    if (!context.TakeJob || !context.Records || !context.Statuses)
        return SendEnding::NoProject;

    CSendRun run(context, control);
    const auto began = CSendRun::Clock::now();
    const SendEnding ending = run.Run();
    if (failure)
        *failure = run.Failure();
    if (context.Report)
        *context.Report = MakeSendReport(
            *context.Statuses, context.Records->GetRecordCount(), ending, run.StartIndex(),
            run.StopIndex(),
            std::chrono::duration_cast<std::chrono::milliseconds>(CSendRun::Clock::now() - began));
    if (context.Report)
        context.Report->Refused = run.Refused();
    return ending;
}
