// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The state of one send run (SendRun.cpp, SendRunRecords.cpp, SendRunLoop.cpp). Not for use
// outside the send run.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "mail/LaneWorkers.h"
#include "mail/MailTransport.h"
#include "mail/SendLog.h"
#include "mail/SendReport.h"
#include "mail/SendRun.h"
#include "message/Compose.h"
#include "platform/FileStamp.h"
#include "platform/RunLock.h"
#include "project/MessageTemplate.h"
#include "project/RecordSource.h"
#include "project/Settings.h"
#include "project/StatusStore.h"
#include "project/UserInterface.h"

class CSendRun {
public:
    using Clock = std::chrono::steady_clock;

    CSendRun(const CSendRunContext& context, CRunControl& control)
        : Context(context),
          Statuses(*context.Statuses),
          Status(context.Status),
          Prompt(context.Prompt),
          Control(control) {}

    SendEnding Run();
    const CResult& Failure() const { return FailureResult; }
    // Where the run began and where it stopped (valid once Run has returned).
    int StartIndex() const { return RunStart; }
    int StopIndex() const { return RunStop; }
    // The recipients the server refused for good, whose records are bad addresses.
    const std::vector<CRefusedRecipient>& Refused() const { return RefusedRecipients; }

private:
    // What the next selected record from some index on comes to, before anything is sent.
    struct CRecordPlan {
        // ListChanged: the list file changed under the run; nothing more is read from it.
        // ListUnreadable: the record could not be read (ReadFailure says why).
        enum class Kind { End, BadAddress, Send, ComposeFailed, ListChanged, ListUnreadable };
        Kind What = Kind::End;
        int Index = 0;      // End: the first index not processed
        long Progress = 0;  // its place among the selected records of this run
        // What goes to the server, ready when the record is planned: the address, the text,
        // the copy recipients (Cc and Bcc).
        CMailItem Mail;
        CCoreText ComposeError;
        CResult ReadFailure;
        bool Announced = false;
        // How often a server turned it away for the way it was sent; each time it went again,
        // over a connection that then sent otherwise.
        int SentAgain = 0;
    };

    std::time_t Now() const { return Context.Clock ? Context.Clock() : std::time(nullptr); }
    Clock::time_point Monotonic() const {
        return Context.Monotonic ? Context.Monotonic() : Clock::now();
    }
    bool Wait(std::chrono::milliseconds duration) const;
    void SetStatusText(const CCoreText& text) {
        if (Status)
            Status->SetStatusText(text);
    }
    void ShowMessage(const CCoreText& text) {
        if (Prompt)
            Prompt->ShowMessage(text, MessageStyle::OkExclamation);
    }
    void TakeJob();
    SendEnding CheckBeforeConnecting(int start);
    // Whether the records left in flight go again (Send), by the context's choice or the
    // prompt's answer.
    bool SendInFlightAgain(const std::vector<int>& records);
    // The first record from first on a run that continues sends, the records skipped aside.
    int FirstToContinue(const std::vector<int>& skipped, int first = 0) const;
    // Says in the log and to Notice that the records left in flight were recorded as sent.
    void SaySkippedInFlight(const std::vector<int>& skipped);
    // The status reaches the status file at once; false when it did not.
    bool SetStatus(int index, int status);
    bool SetResumeIndex(int index);
    bool MarkRunOpen();
    int PaceForRateLimit();
    // How many connections the run opens.
    int ConnectionCount() const;

    CRecordPlan Plan(int from, bool allow8Bit);
    void Announce(CRecordPlan& plan);
    bool MarkBadAddress(int index);
    bool MarkSent(int index);
    // reply, when the server gave one, goes on a "Notice:" line after the attempt.
    void LogAttempt(const CRecordPlan& plan, int result, const std::string& reply = {});
    SendEnding ComposeFailedAt(const CRecordPlan& plan, int& stop);
    SendEnding StopAt(int index, const CResult& result, int& stop);
    SendEnding PauseAt(int index, int& stop);
    SendEnding CompleteAt(int index, int& stop);
    SendEnding NotRecordedAt(int index, int& stop);
    SendEnding ListChangedAt(int index, int& stop);
    // Record index could not be read (read says why): nothing more is sent.
    SendEnding ListUnreadableAt(int index, const CResult& read);
    // SendRunChecks.cpp
    bool ConfirmPlaceholders();
    bool ConfirmEmptyMessage();
    bool LimitReached() const { return Context.Limit > 0 && Committed >= Context.Limit; }
    SendEnding LimitAt(int index, int& stop);

    // The send loop (SendRunLoop.cpp).
    // One connection of the run and the records handed to it, oldest first.
    struct CLane {
        IMailTransport* Transport = nullptr;
        std::deque<CRecordPlan> InFlight;
        // What the lane's thread does now, and what it came to.
        enum class Step { None, Submit, Settle };
        Step Running = Step::None;
        CMailOutcome Outcome;
        // As the transport said after its last step; read while another step runs.
        bool Usable = true;
    };
    // Why nothing more is handed out; the run ends once every connection has settled.
    struct CStopping {
        enum class Why { Pause, ComposeFailed, ListChanged, ListUnreadable, Limit, Failure };
        Why Reason = Why::Pause;
        CRecordPlan Plan;  // ComposeFailed, ListUnreadable, Failure: the record concerned
        CResult Result;    // Failure
        // Failure: the server refuses every recipient; further refusals leave their
        // records open.
        bool EveryoneRefused = false;
    };
    bool WillSend(int index) const;
    bool ListUnchanged() const;
    // How taking a record went.
    enum class Taken { Record, ListChanged, Unreadable };
    Taken TakeRecord(int index, CRecordValues& record, CResult& failure);
    SendEnding SendRecords(const std::vector<IMailTransport*>& transports, int start, int& stop);
    SendEnding RunLanes(int& stop);
    bool PlanCandidate(int& unrecorded);
    int FirstOpen() const;
    bool UpdateResumeIndex();
    int LaneDepth(const CLane& lane) const;
    // Gives lane its next step unless it has one; false when a status could not be written.
    bool Advance(CLane& lane, int& unrecorded);
    // Hands the next record to lane, or says why none goes; true when a step was started.
    bool HandOut(CLane& lane, int& unrecorded, bool& failed);
    void StartStep(CLane& lane, CLane::Step step);
    // The lane's step finished: what it came to is recorded.
    bool StepFinished(CLane& lane, int& unrecorded);
    bool SettleOne(CLane& lane, const CMailOutcome& outcome, int& unrecorded);
    // SendRunRefusals.cpp: a recipient refused for good. False when a status could not be
    // written.
    bool SettleRefusedRecipient(CRecordPlan& plan, const CResult& result, int& unrecorded);
    bool RefusesEveryone(const CRecordPlan& plan, const CResult& result);
    SendEnding Finish(int& stop);

    const CSendRunContext& Context;
    IStatusStore& Statuses;
    IStatusText* Status;
    IUserPrompt* Prompt;
    CRunControl& Control;
    // The job, taken once when the run starts.
    CSendJob Job;
    CSettings Settings;
    CMessageTemplate Message;
    CMergeTemplate Merge;  // Message split once for every record's merge
    CSender Sender;
    IRecordSource* Records = nullptr;
    std::string ListPath;  // the list file, watched while the run reads it ("" for a data source)
    CFileIdentity ListIdentity;
    // Records read ahead in list order, a block at a time; each is taken once.
    std::vector<CRecordValues> ReadAhead;
    int ReadAheadFirst = 0;

    int RecordCount = 0;
    long SelectedTotal = 0;
    long ProgressCounter = 0;
    CRunLock Lock;
    std::uintmax_t LargestAttachments = 0;
    CSendLog Log;
    std::string LogPath;
    bool LogLost = false;  // a log line did not reach the file
    bool HasSent = false;
    Clock::time_point LastSendStart;
    int PersistedResumeIndex = 0;
    Clock::time_point LastStatusSync = Clock::now();
    // A run that continues an unfinished one passes over the records sent.
    bool PassOverSent = false;
    bool RunMarkedOpen = false;  // the project file marks the run open
    CResult FailureResult;
    long Committed = 0;  // mails whose envelope went out
    int RunStart = 0;
    int RunStop = 0;

    std::vector<CLane> Lanes;
    CLaneWorkers* Workers = nullptr;  // while the records go out
    std::deque<CRecordPlan> Ahead;    // planned and not handed out, in list order; no bad addresses
    int Unplanned = 0;                // the first index not planned yet
    int FirstLeftOpen = 0;            // the first record settled without a fate (not sent)
    std::optional<CStopping> Stopping;
    CResult LostSession;  // why the last connection that ended handed its records on
    bool Allow8Bit = false;
    // Until the server takes a recipient of the run, its refusals may be of the client, not
    // of the mailboxes: the records it refused so far, while each refusal read the same
    // apart from the address (EarlyRefusalReply).
    bool RecipientAccepted = false;
    std::vector<int> EarlyRefusals;
    std::string EarlyRefusalReply;
    bool EarlyRefusalsDiffer = false;
    std::vector<CRefusedRecipient> RefusedRecipients;
};
