// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/TestSend.h"

#include <algorithm>
#include <memory>

#include "mail/MailTransport.h"
#include "mail/RecipientRefusal.h"
#include "mail/SendLog.h"
#include "mail/SendRun.h"
#include "mail/SmtpPassword.h"
#include "message/Compose.h"
#include "message/PlaceholderScan.h"
#include "platform/UserPaths.h"
#include "project/AddressCheck.h"
#include "project/RecordSource.h"
#include "project/Settings.h"
#include "project/UserInterface.h"

namespace {

constexpr char kTestMark[] = "[Test] ";

CResult Refusal(ErrorKind kind, CCoreText sentence) {
    return CResult::Failure(kind, 0, std::move(sentence));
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
        return Refusal(ErrorKind::Cancelled, CCoreText(TextId::RunInProgress));
    if (!context.TakeJob || !context.Records)
        return Refusal(ErrorKind::Compose, CCoreText(TextId::NoProjectOpen));
    IUserPrompt* prompt = context.Prompt;
    IStatusText* status = context.Status;
    auto setStatus = [status](const CCoreText& text) {
        if (status)
            status->SetStatusText(text);
    };

    const CSettings none;
    if (context.ServerNeeded &&
        SendSettingsIncomplete(context.Settings ? *context.Settings : none)) {
        if (prompt)
            prompt->ShowMessage(CCoreText(TextId::SettingsIncomplete), MessageStyle::OkExclamation);
        if (context.Configure)
            context.Configure();
    }
    const CSettings settings = context.Settings ? *context.Settings : none;
    const std::string to = address.empty() ? settings.ReturnAddress : address;
    if (const CAddressVerdict verdict = CheckRecipientAddress(to); !verdict.Sendable())
        return Refusal(ErrorKind::Compose,
                       CCoreText(TextId::TestAddressUnusable, to, verdict.ReasonText()));
    if (record < 0 || record >= context.Records->GetRecordCount())
        return Refusal(ErrorKind::Compose,
                       CCoreText(TextId::NoSuchRecord, CCoreText(TextId::RecordIndex, record)));

    const CMessageTemplate message = context.TakeJob().Message;
    CRecordValues values;
    if (context.Records->ReadRecord(record, values).Failed())
        return Refusal(ErrorKind::LocalFile,
                       CCoreText(TextId::RecordUnreadable, CCoreText(TextId::RecordIndex, record)));

    // Refused before connecting, as a run refuses it.
    const CMergeTemplate merge(message);
    if (!merge.Problems().empty())
        return Refusal(ErrorKind::Compose,
                       CCoreText(TextId::TestMailMergeProblem, MergeProblemText(merge)));

    // Asked as a run asks them: a test is meant to show what the run would send.
    auto ask = [prompt](const CCoreText& question) {
        return prompt && prompt->ShowMessage(question, MessageStyle::YesNoQuestionDefaultNo) ==
                             MessageAnswer::Yes;
    };
    if (const std::vector<std::string> unknown = UnknownPlaceholders(message);
        !unknown.empty() &&
        !(context.ConfirmUnknownPlaceholders ? context.ConfirmUnknownPlaceholders(unknown)
                                             : ask(UnknownPlaceholdersQuestion(unknown))))
        return Refusal(ErrorKind::Cancelled, CCoreText(TextId::TestMailNotSent));
    const bool noSubject = MessageSubjectEmpty(message);
    const bool noText = MessageTextEmpty(message);
    if ((noSubject || noText) &&
        !(context.ConfirmEmptyMessage ? context.ConfirmEmptyMessage(noSubject, noText)
                                      : ask(EmptyMessageQuestion(noSubject, noText))))
        return Refusal(ErrorKind::Cancelled, CCoreText(TextId::TestMailNotSent));

    CSendLog log;
    const bool logging =
        settings.Log != 0 && log.Open(context.LogPath.empty() ? SendLogPath() : context.LogPath);
    auto now = [&context] { return context.Clock ? context.Clock() : std::time(nullptr); };
    bool logged = !logging || log.WriteStart(now());

    setStatus(CCoreText(TextId::Connecting));
    CResult result = Refusal(ErrorKind::Network, CCoreText(TextId::ConnectionNotMade));
    std::string password;
    if (ObtainPassword(context, settings, prompt, password)) {
        std::unique_ptr<IMailTransport> transport = context.MakeTransport
                                                        ? context.MakeTransport(settings, password)
                                                        : MakeSmtpTransport(settings, password);
        std::fill(password.begin(), password.end(), '\0');
        if (transport) {
            transport->WatchCancel(&control.Token());
            result = transport->Connect(settings.SMTPServer);
            for (const CCoreText& notice : transport->TakeNotices()) {
                if (logging)
                    logged = log.WriteNotice(EnglishText(notice)) && logged;
                if (context.Notice)
                    context.Notice(notice);
                else
                    setStatus(notice);
            }
            if (result.Ok()) {
                CComposeOptions options;
                options.Allow8Bit = transport->Supports8BitMime();
                CComposedMail mail;
                CCoreText problem;
                const CSender sender{settings.RealName, settings.ReturnAddress};
                if (ComposeRecordMail(merge, values, sender, options, mail, &problem) !=
                    ComposeError::None) {
                    result = CResult::Failure(ErrorKind::Compose, kComposeFailedError,
                                              CCoreText(TextId::TestMailNotComposed, problem));
                } else {
                    result = Deliver(*transport, {to, settings.ReturnAddress, mail.Text, {}});
                }
                if (logging)
                    logged = log.WriteAttempt(kTestMark + to, record, result.Number) && logged;
                if (logging && !result.ServerReply.empty())
                    logged = log.WriteNotice(ReplyOnOneLine(result.ServerReply)) && logged;
            }
            transport->Close();
        }
    }
    if (logging)
        logged = log.WriteComplete(now()) && logged;
    setStatus(result.Ok() ? CCoreText(TextId::TestMailSentTo, to)
                          : CCoreText(TextId::TestMailNotSent));
    if (result.Ok() && !logged)
        return Refusal(ErrorKind::LocalFile, CCoreText(TextId::TestMailNotLogged));
    return result;
}
