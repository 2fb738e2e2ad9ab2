#include "mail/SendRun.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "mail/AddressCheck.h"
#include "mail/MailTransport.h"
#include "mail/SendLog.h"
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

using Clock = std::chrono::steady_clock;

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

bool HoldsLineBreakOrNul(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string Format(const char* format, long a, long b) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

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

class CSendRun {
public:
    CSendRun(const CSendRunContext& context, CTavrolinDoc& doc, IMainWindow& window,
             IUserPrompt* prompt)
        : Context(context), Doc(doc), Window(window), Prompt(prompt) {}

    SendEnding Run();

private:
    std::time_t Now() const { return Context.Clock ? Context.Clock() : std::time(nullptr); }
    Clock::time_point Monotonic() const {
        return Context.Monotonic ? Context.Monotonic() : Clock::now();
    }
    bool Wait(std::chrono::milliseconds duration) const {
        return Context.Wait ? Context.Wait(duration) : WaitThroughBlockingHook(duration);
    }
    void ShowMessage(const std::string& text) {
        if (Prompt)
            Prompt->ShowMessage(text, MessageStyle::OkExclamation);
    }
    // The status reaches the status file at once.
    void SetStatus(int index, int status) {
        Doc.SetRecordStatus(index, status);
        Doc.PersistRecordFlag(index);
    }
    // The document always holds the index of the first record whose fate is open. The
    // project file gets it as soon as it leaves 0 (so a killed run is known as unfinished)
    // and then every kResumeIndexStride records: rewriting the project file per record
    // would cost more than sending, and ResumePoint() finds the exact place anyway.
    void SetResumeIndex(int index) {
        Doc.LastIndexSent = index;
        if ((PersistedResumeIndex == 0 && index > 0) ||
            index - PersistedResumeIndex >= kResumeIndexStride) {
            Doc.PersistLastIndexSent();
            PersistedResumeIndex = index;
        }
    }
    int ResumePoint(int start) const;
    int PaceForRateLimit();
    SendEnding SendRecords(IMailTransport& transport, int start, long total, int& stop);

    const CSendRunContext& Context;
    CTavrolinDoc& Doc;
    IMainWindow& Window;
    IUserPrompt* Prompt;
    CSettings Settings;
    int RecordCount = 0;
    CSendLog Log;
    bool HasSent = false;
    Clock::time_point LastSendStart;
    int PersistedResumeIndex = 0;
};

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
        Prompt->ShowMessage(kRestartQuestion, MessageStyle::YesNoQuestion) == MessageAnswer::Yes)
        start = 0;
    if (start > 0)
        start = ResumePoint(start);

    Doc.ClearStatusFrom(start);
    if (Doc.SelectedCount == 0)
        Doc.UpdateSelectedCount(-1);
    const long total = Doc.SelectedCount;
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
                ending = SendRecords(*transport, start, total, stop);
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

SendEnding CSendRun::SendRecords(IMailTransport& transport, int start, long total, int& stop) {
    Window.SetStatusText("Starting Send");
    long progress = 0;
    int i = start;
    for (; i < RecordCount; ++i) {
        if (!Doc.IsSelected(i))
            continue;
        const std::string address = Doc.GetEmailAddress(i);
        std::string text;
        std::string composeError;
        ComposeError composeReason = ComposeError::None;
        CComposeOptions options;
        options.Allow8Bit = transport.Supports8BitMime();
        const bool composed = Doc.ComposeMessage(i, text, options, &composeError, &composeReason);

        ++progress;
        Window.SetStatusText(Format("Sending %ld of %ld", progress, total));
        if (Context.Progress)
            Context.Progress(progress, total);

        // An address that could break out of its command line or header is never
        // used.
        if (!IsValidAddress(address) || HoldsLineBreakOrNul(address) ||
            (!composed && composeReason == ComposeError::UnsafeHeaderValue)) {
            SetStatus(i, StatusBadAddress);
            SetResumeIndex(i + 1);
            continue;
        }
        int pace = PauseRequested ? -1 : 0;
        if (pace == 0 && composed)
            pace = PaceForRateLimit();
        if (pace == -1) {
            SetStatus(i, StatusPaused);
            stop = i;
            return SendEnding::Paused;
        }
        SetResumeIndex(i);

        int result = pace;
        if (!composed) {
            result = kComposeFailedError;
            ShowMessage(composeError.empty() ? "The message for record " + std::to_string(i + 1) +
                                                   " could not be composed."
                                             : composeError);
        } else if (result == 0) {
            LastSendStart = Monotonic();
            HasSent = true;
            result = transport.SendMail(address, Settings.ReturnAddress, text);
        }
        if (Log.IsOpen())
            Log.WriteAttempt(address, i, result);

        if (result == 0) {
            SetStatus(i, StatusSent);
            SetResumeIndex(i + 1);
            continue;
        }
        if (composed && result != kCancelledError && transport.LastFailureRefusedRecipient()) {
            SetStatus(i, StatusBadAddress);
            SetResumeIndex(i + 1);
            continue;
        }
        stop = i;
        // Pause cancels the blocked call: the record is where the run was paused, not a
        // failed delivery (either way the next run sends it again).
        if (result == kCancelledError && PauseRequested) {
            SetStatus(i, StatusPaused);
            return SendEnding::Paused;
        }
        char pane[256];
        std::snprintf(pane, sizeof pane, "Sending %d of %d - Error %d", i + 1, RecordCount, result);
        Window.SetStatusText(pane);
        return SendEnding::DeliveryFailed;
    }
    stop = i;
    Window.SetStatusText("Complete");
    return SendEnding::Complete;
}

}  // namespace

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
