#include "mail/SendRun.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "mail/AddressCheck.h"
#include "mail/MailTransport.h"
#include "mail/SendRunner.h"
#include "mail/SendState.h"
#include "platform/BlockingHook.h"
#include "platform/SecretStore.h"
#include "platform/UserPaths.h"
#include "project/Settings.h"
#include "project/TavrolinDoc.h"

const char kSettingsIncompleteMessage[] =
    "Some settings, such as your SMTP server name and return address, have not "
    "been "
    "configured.  Please configure these settings now.";
const char kRestartQuestion[] =
    "Your last send operation did not complete.  "
    "Do you wish to start this send from the "
    "beginning of the list?\nSelect Yes to start "
    "from beginning, select No to continue.";

namespace {

using Clock = CSendRun::Clock;

constexpr int kResumeIndexStride = 100;

// Keeps SendInProgress set for exactly the length of one run, whichever way it
// ends.
class CRunningScope {
public:
    CRunningScope() { SendInProgress = true; }
    ~CRunningScope() { SendInProgress = false; }
    CRunningScope(const CRunningScope&) = delete;
    CRunningScope& operator=(const CRunningScope&) = delete;
};

// Waits in short slices, running the blocking hook between them so the window
// stays alive and Pause, Esc or Ctrl-C can cut the wait short.
bool WaitThroughBlockingHook(std::chrono::milliseconds duration) {
    const auto deadline = Clock::now() + duration;
    CBlockingScope scope;
    for (;;) {
        if (PauseRequested || scope.PollCancelled())
            return false;
        const auto now = Clock::now();
        if (now >= deadline)
            return true;
        std::this_thread::sleep_for(
            std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(20)));
    }
}

// The password for an SMTP login, or false when there is none to be had (the
// run does not connect). The password is never shown or logged.
bool ObtainPassword(const CSendRunContext& context, const CSettings& settings, IUserPrompt* prompt,
                    std::string& password) {
    password.clear();
    if (settings.SMTPUser.empty())
        return true;
    const bool found =
        context.LookupPassword
            ? context.LookupPassword(settings.SMTPServer, settings.SMTPUser, password)
            : SecretServiceAvailable() &&
                  LookupSmtpPassword(settings.SMTPServer, settings.SMTPUser, password);
    if (found)
        return true;
    if (!settings.SMTPPasswordCommand.empty()) {
        std::string error;
        if (RunPasswordCommand(settings.SMTPPasswordCommand, password, error))
            return true;
        password.clear();
        if (prompt)
            prompt->ShowMessage("The SMTP password command failed: " + error,
                                MessageStyle::OkExclamation);
        return false;
    }
    return context.AskPassword && context.AskPassword(settings, password);
}

}  // namespace

// Where a run that continues from start really begins. Every run resets the statuses from
// its start index on disk before it sends, so selected records at or after start that are
// sent or bad can only come from a run that was killed before it could write its resume
// index: they are passed over, and only the records that run did not reach are sent.
int CSendRun::ResumePoint(int start) const {
    int next = start;
    for (int i = start; i < RecordCount; ++i) {
        if (!Doc.IsSelected(i))
            continue;
        const int status = Doc.GetRecordStatus(i);
        if (status != StatusSent && status != StatusBadAddress)
            break;
        next = i + 1;
    }
    return next;
}

SendEnding CSendRun::Run() {
    RecordCount = Doc.RecordCount;

    if (SendSettingsIncomplete(Window.Settings())) {
        ShowMessage(kSettingsIncompleteMessage);
        Window.OnConfigure();
    }
    Settings = Window.Settings();

    int start = std::max(0, Doc.LastIndexSent);
    if (start > 0 && Prompt &&
        Prompt->ShowMessage(kRestartQuestion, MessageStyle::YesNoQuestionDefaultNo) ==
            MessageAnswer::Yes)
        start = 0;
    if (start > 0)
        start = ResumePoint(start);

    Doc.ClearStatusFrom(start);
    if (Doc.SelectedCount == 0)
        Doc.UpdateSelectedCount(-1);
    SelectedTotal = Doc.SelectedCount;
    // The cleared statuses and the start index go to disk before anything is
    // sent.
    Doc.LastIndexSent = start;
    Doc.PersistLastIndexSent();
    PersistedResumeIndex = start;
    if (!Doc.GetPathName().empty() && !Doc.HelperFile.empty())
        Doc.WriteStatusFile();

    if (Settings.Log) {
        const std::string path = Context.LogPath.empty() ? SendLogPath() : Context.LogPath;
        if (Log.Open(path))
            Log.WriteStart(Now());
    }

    Window.SetStatusText("Connecting...");
    SendEnding ending = SendEnding::ConnectFailed;
    int stop = start;
    std::string password;
    if (ObtainPassword(Context, Settings, Prompt, password)) {
        std::unique_ptr<IMailTransport> transport =
            Context.MakeTransport ? Context.MakeTransport(Settings, password, Prompt)
                                  : MakeSmtpTransport(Settings, password, Prompt);
        std::fill(password.begin(), password.end(), '\0');
        if (transport) {
            if (transport->Connect(Settings.SMTPServer) == 0)
                ending = SendRecords(*transport, start, stop);
            transport->Close();
        }
    }
    if (ending == SendEnding::ConnectFailed)
        Window.SetStatusText("");

    if (Log.IsOpen())
        Log.WriteComplete(Now());
    // A resume index past the end (the list became shorter) starts the next run
    // afresh.
    Doc.LastIndexSent = stop >= RecordCount ? 0 : stop;
    Doc.PersistLastIndexSent();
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
        if (PauseRequested)
            return -1;
        if (!waited)
            return kCancelledError;
    }
    return 0;
}

bool CSendRun::Wait(std::chrono::milliseconds duration) const {
    return Context.Wait ? Context.Wait(duration) : WaitThroughBlockingHook(duration);
}

// The document always holds the index of the first record whose fate is open. The project
// file gets it as soon as it leaves 0 (so a killed run is known as unfinished) and then every
// kResumeIndexStride records: rewriting the project file per record would cost more than
// sending, and ResumePoint() finds the exact place anyway.
void CSendRun::SetResumeIndex(int index) {
    Doc.LastIndexSent = index;
    if ((PersistedResumeIndex == 0 && index > 0) ||
        index - PersistedResumeIndex >= kResumeIndexStride) {
        Doc.PersistLastIndexSent();
        PersistedResumeIndex = index;
    }
}

SendEnding CSendRun::SendRecords(IMailTransport& transport, int start, int& stop) {
    Window.SetStatusText("Starting Send");
    const bool allow8Bit = transport.Supports8BitMime();
    // Paced messages gain nothing from overlapping.
    if (IMailPipeline* pipeline = transport.Pipeline(); pipeline && Settings.RateLimit <= 0)
        return SendPipelined(*pipeline, allow8Bit, start, stop);

    for (int i = start;;) {
        CRecordPlan plan = Plan(i, allow8Bit);
        i = plan.Index + 1;
        if (plan.What == CRecordPlan::Kind::End)
            return CompleteAt(plan.Index, stop);
        Announce(plan);
        if (plan.What == CRecordPlan::Kind::BadAddress) {
            MarkBadAddress(plan.Index);
            continue;
        }
        const bool composed = plan.What == CRecordPlan::Kind::Send;
        int pace = PauseRequested ? -1 : 0;
        if (pace == 0 && composed)
            pace = PaceForRateLimit();
        if (pace == -1)
            return PauseAt(plan.Index, stop);
        SetResumeIndex(plan.Index);
        if (!composed)
            return ComposeFailedAt(plan, stop);

        int result = pace;
        if (result == 0) {
            LastSendStart = Monotonic();
            HasSent = true;
            result = transport.SendMail(plan.Address, Settings.ReturnAddress, plan.Text);
        }
        LogAttempt(plan, result);
        if (result == 0) {
            MarkSent(plan.Index);
            continue;
        }
        if (result != kCancelledError && transport.LastFailureRefusedRecipient()) {
            MarkBadAddress(plan.Index);
            continue;
        }
        return StopAt(plan.Index, result, stop);
    }
}

bool SendSettingsIncomplete(const CSettings& settings) {
    return settings.ReturnAddress.size() < 5 || settings.SMTPServer.size() < 5;
}

SendEnding OnSend(const CSendRunContext& context) {
    if (SendInProgress)
        return SendEnding::Busy;
    CTavrolinDoc* doc = context.Document ? context.Document : CurrentDocument;
    if (!doc)
        return SendEnding::NoProject;
    IMainWindow* window = context.Window ? context.Window : doc->MainWindow();
    if (!window)
        return SendEnding::NoProject;
    IUserPrompt* prompt = context.Prompt ? context.Prompt : doc->GetPrompt();

    PauseRequested = false;
    CRunningScope running;
    CSendRun run(context, *doc, *window, prompt);
    return run.Run();
}

void OnPause() {
    if (!SendInProgress)
        return;
    CancelBlockingCall();
    PauseRequested = true;
}
