// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/TestSend.h"

#include <algorithm>
#include <memory>

#include "mail/MailTransport.h"
#include "mail/SendLog.h"
#include "mail/SendRun.h"
#include "mail/SmtpPassword.h"
#include "message/Compose.h"
#include "message/Mailbox.h"
#include "platform/UserPaths.h"
#include "project/RecordSource.h"
#include "project/Settings.h"
#include "project/UserInterface.h"

namespace {

constexpr char kTestMark[] = "[Test] ";

CResult Refusal(ErrorKind kind, const std::string& sentence) {
    return CResult::Failure(kind, 0, sentence);
}

// Sends item through transport: its envelope, then its text.
CResult Deliver(IMailTransport& transport, const CMailItem& item) {
    transport.Submit(item);
    return transport.SettleOldest().Result;
}

}  // namespace

CResult SendTestMail(const CSendRunContext& context, int record, const std::string& address) {
    // Held while the test mail goes out: the windows refuse other commands and Pause cancels
    // the waits, as in a run.
    CRunControl ownControl;
    CRunControl& control = context.Control ? *context.Control : ownControl;
    const CRunHold running(control);
    if (!running.Held())
        return Refusal(ErrorKind::Cancelled, "A send run is in progress.");
    if (!context.TakeJob || !context.Records)
        return Refusal(ErrorKind::Compose, "No project is open.");
    IUserPrompt* prompt = context.Prompt;
    IStatusText* status = context.Status;
    auto setStatus = [status](const std::string& text) {
        if (status)
            status->SetStatusText(text);
    };

    const CSettings none;
    if (context.ServerNeeded &&
        SendSettingsIncomplete(context.Settings ? *context.Settings : none)) {
        if (prompt)
            prompt->ShowMessage(kSettingsIncompleteMessage, MessageStyle::OkExclamation);
        if (context.Configure)
            context.Configure();
    }
    const CSettings settings = context.Settings ? *context.Settings : none;
    const std::string to = address.empty() ? settings.ReturnAddress : address;
    if (!IsUsableListAddress(to))
        return Refusal(ErrorKind::Compose, "The test address \"" + to + "\" is not usable.");
    if (record < 0 || record >= context.Records->GetRecordCount())
        return Refusal(ErrorKind::Compose,
                       "There is no record " + std::to_string(record + 1) + " in the list.");

    const CMessageTemplate message = context.TakeJob().Message;
    CRecordValues values;
    if (!context.Records->ReadRecord(record, values))
        return Refusal(ErrorKind::LocalFile, "Record " + std::to_string(record + 1) +
                                                 " cannot be read from the list file.");

    // Refused before connecting, as a run refuses it.
    const CMergeTemplate merge(message);
    if (!merge.Problems().empty())
        return Refusal(ErrorKind::Compose,
                       "The test mail was not sent: " + MergeProblemText(merge));

    CSendLog log;
    const bool logging =
        settings.Log != 0 && log.Open(context.LogPath.empty() ? SendLogPath() : context.LogPath);
    auto now = [&context] { return context.Clock ? context.Clock() : std::time(nullptr); };
    bool logged = !logging || log.WriteStart(now());

    setStatus("Connecting...");
    CResult result = Refusal(ErrorKind::Network, "The connection could not be made.");
    std::string password;
    if (ObtainPassword(context, settings, prompt, password)) {
        std::unique_ptr<IMailTransport> transport = context.MakeTransport
                                                        ? context.MakeTransport(settings, password)
                                                        : MakeSmtpTransport(settings, password);
        std::fill(password.begin(), password.end(), '\0');
        if (transport) {
            transport->WatchCancel(&control.Token());
            result = transport->Connect(settings.SMTPServer);
            if (result.Ok()) {
                CComposeOptions options;
                options.Allow8Bit = transport->Supports8BitMime();
                CComposedMail mail;
                std::string problem;
                const CSender sender{settings.RealName, settings.ReturnAddress};
                if (ComposeRecordMail(merge, values, sender, options, mail, &problem) !=
                    ComposeError::None) {
                    result = CResult::Failure(ErrorKind::Compose, kComposeFailedError,
                                              "The test mail could not be composed: " + problem);
                } else {
                    result = Deliver(*transport, {to, settings.ReturnAddress, mail.Text, {}});
                }
                if (logging)
                    logged = log.WriteAttempt(kTestMark + to, record, result.Number) && logged;
            }
            transport->Close();
        }
    }
    if (logging)
        logged = log.WriteComplete(now()) && logged;
    setStatus(result.Ok() ? "Test mail sent to " + to : "Test mail not sent");
    if (result.Ok() && !logged)
        return Refusal(ErrorKind::LocalFile,
                       "The test mail was sent, but the send log could not be written.");
    return result;
}
