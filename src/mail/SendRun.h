// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mail/RunControl.h"
#include "mail/SendJob.h"
#include "platform/Result.h"

class IRecordSource;
class IStatusStore;
class IMailTransport;
class IRecordSource;
class IStatusText;
class IUserPrompt;
struct CSendReport;
struct CSettings;

// How a send run ended.
enum class SendEnding {
    NoProject,       // no document to send: nothing was done
    Busy,            // a run was already in progress: nothing was done
    Complete,        // the end of the list was reached
    ConnectFailed,   // no session (connection, greeting, TLS, login or password failed)
    Paused,          // Pause took effect at a record, which is now StatusPaused
    DeliveryFailed,  // a record could not be sent; it keeps StatusNone and the run stopped there
    Locked,          // another run of the project holds its lock: nothing was done
    ListChanged,     // the list file changed since the statuses (no resume) or during the run
    NotReady,        // the checks before connecting found problems: nothing was sent
    AlreadySent,     // selected records were sent already, and sending again was not confirmed
    NotRecorded,     // a status or the resume index could not be written: the run
                     // stopped at once, as a pause would, and the record is sent again next time
    NotConfirmed,    // the message names fields the list lacks and sending it was not
                     // confirmed: nothing was done
    LimitReached,    // the run sent its limit of mails and stopped at the next record to
                     // send, where the next run continues
    ListUnreadable,  // the list could not be read (when loaded, or at a record during the
                     // run): the run stopped there, and the records from there on keep their
                     // statuses
};

// Error number of a record whose mail could not be made (an attachment file is missing):
// shown in the pane and logged as a failed delivery's number is. Above the socket layer's
// numbers (10004..11004) and the SMTP reply codes.
inline constexpr int kComposeFailedError = 20001;
// A blocked call or the rate-limit wait that was cancelled (Pause, Ctrl-C).
inline constexpr int kCancelledError = 10004;

// Makes the delivery channel for one run. password is empty when no SMTP user is set.
using MailTransportFactory = std::function<std::unique_ptr<IMailTransport>(
    const CSettings& settings, const std::string& password)>;

// Where a run starts.
enum class RunStart {
    AskWhenOpen,  // the last run is open: the prompt asks (Yes restarts); else the beginning
    Restart,      // the beginning of the list, every status from there cleared
    Resume,       // from the first selected record whose fate is open, passing over those sent
};

// What a run that continues does with the records the last run left in flight: handed to the
// server, whose answer never came, so their mails may have reached their recipients.
enum class InFlightChoice {
    Ask,   // the prompt names them and asks; Yes (its default) is Send, No is Skip
    Send,  // they go again, as records whose fate is open
    Skip,  // they are recorded as sent, and the log says they were not sent again
};

// What a run needs. Every empty member has a default.
struct CSendRunContext {
    // The project to send, as the document layer fills it in: the job taken when the run
    // starts, where the records are read (a test may wrap them), and their statuses. Without
    // all three there is no project, and nothing is done.
    std::function<CSendJob()> TakeJob;
    IRecordSource* Records = nullptr;
    IStatusStore* Statuses = nullptr;
    // Pause for the run, shared with whoever may stop it; null: the run's own, which nothing
    // pauses. A run, or a test mail, while another holds the same control is refused.
    CRunControl* Control = nullptr;
    // The settings the run takes when it starts. Null: the run has none, and says so.
    CSettings* Settings = nullptr;
    // Runs the Configure dialog when the settings are incomplete; it may change *Settings.
    std::function<void()> Configure;
    IStatusText* Status = nullptr;       // pane 1; null: none
    IUserPrompt* Prompt = nullptr;       // questions and messages; null: none, No to each
    MailTransportFactory MakeTransport;  // empty: an SMTP session built from the settings
    // How many channels the run opens with MakeTransport; 0: the settings' SMTPConnections.
    int Connections = 0;
    std::string LogPath;                 // empty: SendLogPath()
    std::function<std::time_t()> Clock;  // log times; empty: the system clock
    // Rate-limit pacing: a monotonic clock and a wait that returns false when it was
    // cancelled. Empty: steady_clock, and a wait in short slices that watches Pause.
    std::function<std::chrono::steady_clock::time_point()> Monotonic;
    std::function<bool(std::chrono::milliseconds)> Wait;
    // The SMTP password when "SMTPUser" is set: first the secret service (LookupPassword,
    // empty: LookupSmtpPassword), then "SMTPPasswordCommand", then AskPassword. A false
    // answer from AskPassword (or none set) ends the run as ConnectFailed.
    std::function<bool(const std::string& server, const std::string& user, std::string& password)>
        LookupPassword;
    std::function<bool(const CSettings& settings, std::string& password)> AskPassword;
    // Asked before connecting when selected records are marked sent already; true goes on.
    // Empty: the prompt asks (No is the default answer).
    std::function<bool(long alreadySent)> ConfirmSendAgain;
    // Told, once each, what the connection found worth saying without stopping (mail going
    // unencrypted, a certificate taken unverified), and records in flight recorded as sent.
    // Empty: the pane shows it.
    std::function<void(const CCoreText& notice)> Notice;
    // Told each time the pane shows "Sending n of total".
    std::function<void(long done, long total)> Progress;

    // The channel needs no SMTP settings (an outbox folder, a dry run): no settings message.
    bool ServerNeeded = true;
    // At most this many mails go out (0: no limit); the run then stops at the next record
    // it would send, and the next run starts there.
    long Limit = 0;
    // Asked before anything is done when the message holds placeholders that name no field
    // (they would go out as typed); false ends the run as NotConfirmed. Empty: the prompt's
    // Yes/No question UnknownPlaceholdersQuestion.
    std::function<bool(const std::vector<std::string>& names)> ConfirmUnknownPlaceholders;
    // Asked before anything is done when the message has no subject or no text; false ends
    // the run as NotConfirmed. Empty: the prompt's Yes/No question EmptyMessageQuestion, No
    // its default.
    std::function<bool(bool noSubject, bool noText)> ConfirmEmptyMessage;
    RunStart Start = RunStart::AskWhenOpen;
    // Asked only when the run continues the last one and that left records in flight; without
    // a prompt, Ask is No.
    InFlightChoice InFlight = InFlightChoice::Ask;
    // For a front end that cannot ask: when set, Ask tells it the records instead, and the run
    // ends as NotConfirmed with nothing done.
    std::function<void(const std::vector<int>& records)> InFlightUnchosen;
    // Filled when the run ends (SendReport.h).
    CSendReport* Report = nullptr;
};

// The Send command: walks the list from where it starts, composes and sends every selected
// record, and records each status, writing it through to the status file as it goes. The
// project file marks the run open before its first mail and clears the mark when it reaches
// the end, so a run that is stopped or killed is known as unfinished; a run that continues
// passes over the selected records sent already, and sends only the others.
// failure, when given, says why a run did not reach the end of the list (the connection, a
// refused delivery with the server's reply, a file that could not be written); the front
// end shows it.
SendEnding OnSend(const CSendRunContext& context, CResult* failure = nullptr);

// The first selected record from first on that is neither sent nor a bad address (whose fate
// is open); recordCount when there is none: where a run that continues starts.
int FirstRecordLeft(const IStatusStore& statuses, int recordCount, int first = 0);

// The records the last run left in flight whose fate is still open (neither sent nor a bad
// address), in list order: those a run that continues sends again or records as sent.
std::vector<int> RecordsLeftInFlight(const IStatusStore& statuses, int recordCount);
// records (in list order) for the person: neighbours as spans, "2, 5-9, 12"; past runsNamed
// single records and spans, "and N more".
inline constexpr std::size_t kRecordRunsShown = 20;
CCoreText RecordListText(const std::vector<int>& records,
                         std::size_t runsNamed = static_cast<std::size_t>(-1));
// "When the last run ended, the server had not yet answered ... Send them again?"
CCoreText InFlightQuestion(const std::vector<int>& records);

// "... Send them again?", with the count.
CCoreText SendAgainQuestion(long alreadySent);
// "The message holds placeholders that name no field of the list: [[A]], [[B]]. ..."
CCoreText UnknownPlaceholdersQuestion(const std::vector<std::string>& names);
// "The message has no subject. ..." (or no text, or neither).
CCoreText EmptyMessageQuestion(bool noSubject, bool noText);
// True when the subject or the text of message holds nothing but white space.
bool MessageSubjectEmpty(const CMessageTemplate& message);
bool MessageTextEmpty(const CMessageTemplate& message);
// True when the return address or the SMTP server has fewer than 5 characters.
bool SendSettingsIncomplete(const CSettings& settings);

// The run's default channel: a CSmtpSession set up from the settings (port, security, user).
std::unique_ptr<IMailTransport> MakeSmtpTransport(const CSettings& settings,
                                                  const std::string& password);
