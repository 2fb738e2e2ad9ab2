// SPDX-License-Identifier: GPL-3.0-or-later
// The send run's commands: preview and send.
#include "cli/SendCommands.h"

#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliFrontEnd.h"
#include "cli/CliSupport.h"
#include "cli/SendSummary.h"
#include "cli/SendTerminal.h"
#include "cli/TestSendCommand.h"
#include "document/DocumentSend.h"
#include "document/TavrolinDoc.h"
#include "mail/OutboxTransport.h"
#include "mail/SendReport.h"
#include "mail/SendRun.h"
#include "message/Compose.h"
#include "message/MailPreview.h"
#include "message/PlaceholderScan.h"
#include "platform/UserPaths.h"

namespace {

// Exit codes of send, after the shared ones (0 done, 1 error, 2 project not opened).
constexpr int kExitConnectFailed = 3;
constexpr int kExitDeliveryFailed = 4;
constexpr int kExitPaused = 5;
constexpr int kExitSettingsIncomplete = 6;
constexpr int kExitRestartUnanswered = 7;
constexpr int kExitLocked = 8;
constexpr int kExitNotRecorded = 9;
constexpr int kExitNotReady = 10;
constexpr int kExitAlreadySent = 11;
constexpr int kExitListChanged = 12;
constexpr int kExitInFlightUnanswered = 13;

const char kSendFooter[] =
    "Exit codes: 0 the end of the list (or the --limit) was reached; 1 bad usage or another "
    "error; 2 the project or its list cannot be opened, or a read of the list failed during the "
    "run (it stopped there, and nothing more was marked); 3 the connection to the server failed "
    "(nothing was sent); 4 a delivery "
    "failed (the run stopped at that record, which is sent again by the next run); 5 paused "
    "with Ctrl-C; 6 the settings are incomplete (see tavrolin-cli config); 7 the last run did "
    "not complete and there is no terminal to ask where to start: give --restart or --resume; 8 "
    "another run of the project is under way (nothing was sent); 9 the run's progress could not "
    "be written (a read-only folder, a full disk): it stopped at once, or did not start; 10 the "
    "checks before connecting found problems (attachments, values that cannot go into a mail, "
    "the message file, an e-mail field the list has no field of that name for, a list value over "
    "1 MiB, fields the list lacks without --allow-unknown-fields, or an empty subject or text "
    "without --allow-empty): nothing was sent; 11 selected records were sent already and "
    "--again was not given: nothing was sent; "
    "12 the list changed since the statuses were recorded (select the records anew or clear the "
    "statuses with tavrolin-cli select) or during the "
    "run (it stopped there); 13 the last run ended before the server answered for some mails, "
    "which may have reached their recipients, and --in-flight was not given: nothing was sent.\n"
    "The SMTP password, when a user is set, comes from the desktop's secret service, the "
    "password command (config --password-command), TAVROLIN_SMTP_PASSWORD, or is asked for "
    "on the terminal. With config --auth xoauth2 or oauthbearer the password command prints a "
    "current access token instead, which is never stored.";

const char kPasswordVariable[] = "TAVROLIN_SMTP_PASSWORD";

// ---- preview ----------------------------------------------------------------------------

struct CPreviewOptions {
    std::string Project;
    int Record = -1;
    std::string EightBit = "off";  // "on": as a server offering 8BITMIME gets it
};

int FirstSelectedRecord(const CTavrolinDoc& doc) {
    for (int i = 0; i < doc.GetRecordCount(); ++i)
        if (doc.IsSelected(i))
            return i;
    return -1;
}

int RunPreview(const CPreviewOptions& options) {
    CCliFrontEnd frontEnd(SettingsFilePath());
    CTavrolinDoc doc;
    if (!OpenCliProject(doc, frontEnd, options.Project))
        return kExitProjectNotOpened;

    const int index = options.Record >= 0 ? options.Record : FirstSelectedRecord(doc);
    if (index < 0) {
        PrintError("no record is selected; name one with --record N");
        return kExitError;
    }
    if (index >= doc.GetRecordCount()) {
        PrintError("there is no record " + std::to_string(index) + "; the list has " +
                   std::to_string(doc.GetRecordCount()) + " records (counted from 0)");
        return kExitError;
    }
    CRecordValues record;
    doc.ReadRecord(index, record);
    const CSender sender{frontEnd.Settings().RealName, frontEnd.Settings().ReturnAddress};
    // The run's verdict on the address, said before any other reason the mail cannot be made.
    const std::string addressProblem =
        EnglishText(BadAddressProblem(RecipientAddress(doc.MessageTemplate(), record)));
    std::string text;
    CCoreText error;
    CComposeOptions composeOptions;
    composeOptions.Allow8Bit = options.EightBit == "on";
    if (ComposeRecordMessage(doc.MessageTemplate(), record, sender, composeOptions, text, &error) !=
        ComposeError::None) {
        PrintError(!addressProblem.empty() ? addressProblem
                   : error.Empty()         ? "the message cannot be composed"
                                           : EnglishText(error));
        return kExitError;
    }
    // As the server keeps it: SMTP ends the last line.
    text = AsReceived(text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    // Short lines of 8-bit text go as they are only to a server that takes them: which of the
    // two this is.
    PrintError(EnglishText(CCoreText(composeOptions.Allow8Bit ? TextId::WireWith8BitMime
                                                              : TextId::WireWithout8BitMime)));
    if (!addressProblem.empty())
        PrintError("record " + std::to_string(index) + " is not sent by a run: " + addressProblem);
    // The mail stays exact on stdout; what would go out as typed is said beside it.
    if (const std::vector<std::string> unknown = UnknownPlaceholders(doc.MessageTemplate());
        !unknown.empty())
        PrintError("placeholders that name no field of the list go out as typed: " +
                   PlaceholderList(unknown));
    // A script previewing a record learns that the run would not send it.
    return addressProblem.empty() ? kExitOk : kExitError;
}

void AddPreviewCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<CPreviewOptions>();
    CLI::App* sub =
        app.add_subcommand("preview", "Print the mail exactly as it would go out for one record");
    sub->add_option("PROJECT", options->Project, "The project file (.prj)")->required();
    sub->add_option("--record", options->Record,
                    "The record, counted from 0 (default: the first selected one)")
        ->check(CLI::NonNegativeNumber);
    sub->add_option("--eightbit", options->EightBit,
                    "Show the mail as a server offering 8BITMIME gets it (on) or as one without "
                    "it gets it (off, the default, as the dry run and the outbox write it)")
        ->check(CLI::IsMember({"on", "off"}))
        ->type_name("on|off");
    sub->callback([options, &exitCode] { exitCode = RunPreview(*options); });
}

// ---- send -------------------------------------------------------------------------------

struct CSendOptions {
    std::string Project;
    bool Restart = false;
    bool Resume = false;
    bool Again = false;
    std::string Outbox;
    std::string DryRun;  // the folder a dry run writes its .eml files into
    long Limit = 0;
    bool AllowUnknownFields = false;
    bool AllowEmpty = false;
    std::string InFlight;  // "send", "skip", or empty: stop when there are such records
    CTestSendOptions Test;
};

int ExitCodeFor(SendEnding ending) {
    switch (ending) {
        case SendEnding::Complete:
            return kExitOk;
        case SendEnding::ConnectFailed:
            return kExitConnectFailed;
        case SendEnding::DeliveryFailed:
            return kExitDeliveryFailed;
        case SendEnding::Paused:
            return kExitPaused;
        case SendEnding::NotRecorded:
            return kExitNotRecorded;
        case SendEnding::Locked:
            return kExitLocked;
        case SendEnding::NotReady:
            return kExitNotReady;
        case SendEnding::AlreadySent:
            return kExitAlreadySent;
        case SendEnding::ListChanged:
            return kExitListChanged;
        case SendEnding::LimitReached:
            return kExitOk;
        case SendEnding::NotConfirmed:
            return kExitNotReady;
        case SendEnding::ListUnreadable:
            return kExitProjectNotOpened;
        case SendEnding::NoProject:
        case SendEnding::Busy:
            break;
    }
    return kExitError;
}

// A test mail's exit code, as a run's would be for the same failure.
int ExitCodeFor(const CResult& testMail) {
    if (testMail.Ok())
        return kExitOk;
    if (testMail.Kind == ErrorKind::Network || testMail.Kind == ErrorKind::Tls)
        return kExitConnectFailed;
    return testMail.Kind == ErrorKind::Refused ? kExitDeliveryFailed : kExitError;
}

bool AskPassword(const CSettings& settings, std::string& password) {
    if (const char* given = std::getenv(kPasswordVariable); given && *given) {
        password = given;
        return true;
    }
    if (!CCliFrontEnd::CanAskOnTerminal()) {
        PrintError("no SMTP password for " + settings.SMTPUser + ": set " + kPasswordVariable +
                   " or a password command (config --password-command)");
        return false;
    }
    return ReadSecretFromTerminal(
        "SMTP password for " + settings.SMTPUser + " at " + settings.SMTPServer + ": ", password);
}

bool ConfirmEmpty(bool noSubject, bool noText, bool allowed) {
    if (allowed)
        return true;
    PrintError(std::string("the message has ") +
               (noSubject && noText ? "neither a subject nor a text"
                : noSubject         ? "no subject"
                                    : "no text") +
               "; write it, or give --allow-empty to send it as it is");
    return false;
}

// What every kind of run checks first, the test mail, the outbox and the dry run as well as
// the real run: 0 to go on, else the exit code. A run asks about the message itself, after
// its checks of the list (messageChecks false); a test mail asks here.
int CheckBeforeAnyRun(const CTavrolinDoc& doc, const CSettings& settings,
                      const CSendOptions& options, bool serverNeeded, bool messageChecks) {
    // The server's settings only for a run that uses it; a return address for every mail.
    if (serverNeeded ? SendSettingsIncomplete(settings) : settings.ReturnAddress.size() < 5) {
        PrintError(serverNeeded ? EnglishWording(TextId::SettingsIncomplete)
                                : "no return address is set, and every mail needs one in its "
                                  "From: line; set it with tavrolin-cli config --return-address");
        return kExitSettingsIncomplete;
    }
    if (!messageChecks)
        return kExitOk;
    const CMessageTemplate& message = doc.MessageTemplate();
    if (const std::vector<std::string> unknown = UnknownPlaceholders(message);
        !unknown.empty() && !ConfirmUnknownFields(unknown, options.AllowUnknownFields))
        return kExitNotReady;
    const bool noSubject = MessageSubjectEmpty(message);
    const bool noText = MessageTextEmpty(message);
    // A message file that could not be read is said by the run's own checks.
    if ((noSubject || noText) && doc.MessageFileProblem().Empty() &&
        !ConfirmEmpty(noSubject, noText, options.AllowEmpty))
        return kExitNotReady;
    return kExitOk;
}

int RunSend(const CSendOptions& options) {
    CCliFrontEnd frontEnd(SettingsFilePath());
    CTavrolinDoc doc;
    // A dry run writes files only: nothing of the project reaches the disk, and no log; not
    // even what opening the project would note in it.
    const bool dryRun = !options.DryRun.empty();
    doc.SetReadOnly(dryRun);
    if (!OpenCliProject(doc, frontEnd, options.Project))
        return kExitProjectNotOpened;
    // Whoever else gets every mail is said before anything else.
    if (!options.Test.Given)
        for (const CProjectReach& recipients : doc.ExtraRecipients())
            std::cout << recipients.What << ": " << recipients.Target << std::endl;
    const bool serverNeeded = options.Outbox.empty() && !dryRun;
    if (options.Test.Given) {
        if (const int checked = CheckBeforeAnyRun(doc, frontEnd.Settings(), options, true, true);
            checked != kExitOk)
            return checked;
        return ExitCodeFor(RunTestSend(doc, frontEnd, options.Test, AskPassword));
    }

    // --resume continues with the selected records not sent yet; with none left there is
    // nothing to continue.
    const int firstLeft = FirstRecordLeft(doc.StatusStore(), doc.GetRecordCount());
    if (options.Resume && firstLeft >= doc.GetRecordCount() && !doc.ListChangedSinceStatuses()) {
        std::cout << "Every selected record has been sent or found a bad address; there is "
                     "nothing to resume."
                  << std::endl;
        return kExitOk;
    }
    // No Configure dialog here: the settings are made with the config command.
    if (const int checked =
            CheckBeforeAnyRun(doc, frontEnd.Settings(), options, serverNeeded, false);
        checked != kExitOk)
        return checked;
    RunStart start = options.Restart  ? RunStart::Restart
                     : options.Resume ? RunStart::Resume
                                      : RunStart::AskWhenOpen;
    const bool lastRunOpen = doc.StatusStore().IsRunOpen() || doc.GetResumeIndex() > 0;
    // A changed list is refused by the run whatever the answer would be.
    if (lastRunOpen && !doc.ListChangedSinceStatuses()) {
        if (options.Restart || options.Resume) {
            frontEnd.SetQuestionAnswer(options.Restart ? MessageAnswer::Yes : MessageAnswer::No);
        } else if (CCliFrontEnd::CanAskOnTerminal()) {
            // Asked before Ctrl-C becomes Pause, so Ctrl-C here simply quits.
            const MessageAnswer answer = frontEnd.ShowMessage(CCoreText(TextId::RestartQuestion),
                                                              MessageStyle::YesNoQuestion);
            if (frontEnd.QuestionUnanswered())
                return kExitRestartUnanswered;
            frontEnd.SetQuestionAnswer(answer);
            start = answer == MessageAnswer::Yes ? RunStart::Restart : RunStart::Resume;
        } else {
            PrintError(
                "the last send did not complete; give --restart to start from the "
                "beginning of the list or --resume to continue with the selected records not "
                "sent yet (from record " +
                std::to_string(firstLeft) + ")");
            return kExitRestartUnanswered;
        }
    }

    const bool terminal = ::isatty(STDERR_FILENO);
    CProgressBar bar;
    frontEnd.SetEchoStatus(!terminal);

    CSettings runSettings = frontEnd.Settings();
    if (dryRun)
        runSettings.Log = 0;
    CSendReport report;
    CSendRunContext context;
    SetSendProject(context, doc);
    context.Status = &frontEnd;
    context.Settings = &runSettings;
    context.Prompt = &frontEnd;
    context.AskPassword = AskPassword;
    context.Notice = [](const CCoreText& notice) { PrintError(EnglishText(notice)); };
    context.ConfirmSendAgain = [&options](long alreadySent) {
        if (options.Again)
            return true;
        PrintError(std::to_string(alreadySent) +
                   " of the selected records have been sent already. Nothing was sent; give "
                   "--again to send them again, or select the others.");
        return false;
    };
    context.ServerNeeded = serverNeeded;
    context.Limit = options.Limit;
    context.Start = start;
    context.InFlight = options.InFlight == "send"   ? InFlightChoice::Send
                       : options.InFlight == "skip" ? InFlightChoice::Skip
                                                    : InFlightChoice::Ask;
    // Mails the last run handed over without the server's answer may have reached their
    // recipients: a run that continues needs to be told what to do with them. Asked by the run
    // once it holds the project, so a run under way elsewhere is said as such.
    bool inFlightUnchosen = false;
    context.InFlightUnchosen = [&inFlightUnchosen](const std::vector<int>& records) {
        inFlightUnchosen = true;
        PrintError("the last run ended before the server answered for the mails of records " +
                   EnglishText(RecordListText(records)) +
                   ", which may have reached their recipients; nothing was sent. Give "
                   "--in-flight=send to send them again, or --in-flight=skip to record them as "
                   "sent");
    };
    context.Report = &report;
    context.ConfirmUnknownPlaceholders = [&options](const std::vector<std::string>& names) {
        return ConfirmUnknownFields(names, options.AllowUnknownFields);
    };
    context.ConfirmEmptyMessage = [&options](bool noSubject, bool noText) {
        return ConfirmEmpty(noSubject, noText, options.AllowEmpty);
    };
    if (terminal)
        context.Progress = [&bar](long done, long total) { bar.Show(done, total); };
    if (!options.Outbox.empty() || dryRun) {
        const std::string folder = AbsolutePath(dryRun ? options.DryRun : options.Outbox);
        context.MakeTransport = [folder, &doc](const CSettings&, const std::string&) {
            return std::make_unique<COutboxTransport>(folder,
                                                      [&doc] { return doc.GetResumeIndex(); });
        };
        // One folder, numbered in order.
        context.Connections = 1;
        // Files need no login.
        runSettings.SMTPUser.clear();
    }

    // The files hold what a server without 8BITMIME gets; the preview says the same.
    if (!options.Outbox.empty() || dryRun)
        std::cout << EnglishText(CCoreText(TextId::FilesWithout8BitMime)) << std::endl;

    CRunControl run;
    context.Control = &run;
    SendEnding ending;
    CResult failure;
    {
        CPauseOnInterrupt pauseOnInterrupt(run);
        ending = OnSend(context, &failure);
    }
    if (terminal)
        bar.Finish();

    if (failure.Failed() && !failure.Describe().Empty())
        PrintError(EnglishText(failure.Describe()));
    if (!failure.RefusedCertificate.empty())
        PrintError(
            "to trust this certificate for the server: tavrolin-cli config "
            "--trust-certificate " +
            failure.RefusedCertificate);

    const int code = inFlightUnchosen ? kExitInFlightUnanswered : ExitCodeFor(ending);
    // The run wrote its statuses and resume index as it went; a run that did not start has
    // nothing to save, and must not overwrite what another run is writing; a dry run writes
    // nothing of the project.
    const bool started = ending != SendEnding::Locked && ending != SendEnding::NoProject &&
                         ending != SendEnding::NotConfirmed && ending != SendEnding::NotReady &&
                         ending != SendEnding::AlreadySent && ending != SendEnding::ListChanged;
    if (!dryRun && started && !SaveCliStatus(doc) && code == kExitOk)
        return kExitError;
    if (started && ending != SendEnding::NotConfirmed)
        PrintSendSummary(report, options.Project, dryRun);
    return code;
}

void AddSendCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<CSendOptions>();
    CLI::App* sub = app.add_subcommand(
        "send", "Send every selected record its mail, from the resume index to the end");
    sub->add_option("PROJECT", options->Project, "The project file (.prj)")->required();
    CLI::Option* restart = sub->add_flag(
        "--restart", options->Restart,
        "When the last run did not complete, start again from the beginning of the list");
    CLI::Option* resume =
        sub->add_flag("--resume", options->Resume,
                      "When the last run did not complete, continue where it stopped");
    restart->excludes(resume);
    sub->add_flag("--again", options->Again,
                  "Send also to selected records that are marked sent already");
    CLI::Option* outbox =
        sub->add_option(
               "--outbox", options->Outbox,
               "Write one .eml file per message into this folder instead of using the SMTP server "
               "(a real run: the records are marked sent)")
            ->type_name("DIR");
    CLI::Option* dryRun =
        sub->add_option(
               "--dry-run", options->DryRun,
               "Write the run's .eml files into this folder and change nothing: no status, resume "
               "index or log; no server settings needed")
            ->type_name("DIR");
    dryRun->excludes(outbox);
    CLI::Option* limit =
        sub->add_option("--limit", options->Limit,
                        "Send at most N mails from where the run starts; the next run continues "
                        "after them")
            ->check(CLI::PositiveNumber)
            ->type_name("N");
    sub->add_flag("--allow-unknown-fields", options->AllowUnknownFields,
                  "Send even when the message holds placeholders that name no field (they go "
                  "out as typed)");
    sub->add_flag("--allow-empty", options->AllowEmpty,
                  "Send even when the message has no subject or no text");
    sub->add_option("--in-flight", options->InFlight,
                    "When the last run ended before the server answered for some mails (they "
                    "may have reached their recipients): send them again, or skip them and "
                    "record them as sent")
        ->check(CLI::IsMember({"send", "skip"}))
        ->type_name("send|skip");
    AddTestSendOptions(*sub, options->Test, {dryRun, outbox, limit});
    sub->footer(kSendFooter);
    sub->callback([options, &exitCode] { exitCode = RunSend(*options); });
}

}  // namespace

void AddSendCommands(CLI::App& app, int& exitCode) {
    AddPreviewCommand(app, exitCode);
    AddSendCommand(app, exitCode);
}
