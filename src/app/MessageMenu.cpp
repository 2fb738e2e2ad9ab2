// SPDX-License-Identifier: GPL-3.0-or-later
// The Message menu's Preview, Send Test and Message Options, and the run context they share
// with Send.
#include <QTextBrowser>
#include <memory>

#include "ui/CoreTexts.h"
#include "app/MainFrame.h"
#include "document/DocumentSend.h"
#include "document/TavrolinDoc.h"
#include "mail/SendRun.h"
#include "mail/TestSend.h"
#include "platform/SecretStore.h"
#include "ui/CommandIds.h"
#include "ui/GuiServices.h"
#include "ui/GuiThread.h"
#include "ui/MessageOptionsDlg.h"
#include "ui/MessageView.h"
#include "ui/PreviewWnd.h"
#include "ui/ProjectView.h"
#include "ui/RecordListBox.h"
#include "ui/SendTestDlg.h"

void CMainFrame::RegisterMessageMenu() {
    AddCommand(
        ID_MESSAGE_PREVIEW, [this] { OnPreview(); }, [this] { return ActiveDocument != nullptr; });
    AddCommand(
        ID_MESSAGE_SEND_TEST, [this] { OnSendTest(); },
        [this] { return ActiveDocument != nullptr; });
    AddCommand(
        ID_MESSAGE_OPTIONS, [this] { OnMessageOptions(); },
        [this] { return ActiveDocument != nullptr; });
}

CSendRunContext CMainFrame::SendContext() {
    CSendRunContext context;
    context.Control = &Run;
    context.Status = this;
    context.Settings = &Config;
    context.Configure = [this] { OnConfigure(); };
    context.Prompt = &GuiPrompt;
    if (ActiveDocument)
        SetSendProject(context, *ActiveDocument);
    context.LookupPassword = [this](const std::string& server, const std::string& user,
                                    std::string& password) {
        if (!SmtpSessionPassword.empty()) {
            password = SmtpSessionPassword;
            return true;
        }
        return LookupSmtpPassword(server, user, password);
    };
    context.AskPassword = [this](const CSettings& settings, std::string& password) {
        return AskSmtpPassword(settings, password);
    };
    return context;
}

CSendRunContext CMainFrame::OnWorker(CSendRunContext context) {
    if (context.TakeJob)
        context.TakeJob = [this, take = std::move(context.TakeJob)] {
            CSendJob job = CallOnThreadOf(this, take);
            if (job.ConfirmRecipients)
                job.ConfirmRecipients =
                    [this, confirm = std::move(job.ConfirmRecipients)](IUserPrompt* prompt) {
                        return CallOnThreadOf(this, [&confirm, prompt] { return confirm(prompt); });
                    };
            return job;
        };
    if (context.Configure)
        context.Configure = [this, configure = std::move(context.Configure)] {
            CallOnThreadOf(this, configure);
        };
    if (context.LookupPassword)
        context.LookupPassword = [this, lookup = std::move(context.LookupPassword)](
                                     const std::string& server, const std::string& user,
                                     std::string& password) {
            return CallOnThreadOf(this, [&] { return lookup(server, user, password); });
        };
    if (context.AskPassword)
        context.AskPassword = [this, ask = std::move(context.AskPassword)](
                                  const CSettings& settings, std::string& password) {
            return CallOnThreadOf(this, [&] { return ask(settings, password); });
        };
    return context;
}

void CMainFrame::OnPreview() {
    if (!ActiveDocument)
        return;
    auto* preview = findChild<CPreviewWnd*>();
    if (!preview) {
        preview = new CPreviewWnd(
            *ActiveDocument,
            [this] {
                return CSender{Config.RealName, Config.ReturnAddress};
            },
            this);
        preview->setAttribute(Qt::WA_DeleteOnClose);
    }
    preview->ShowRecord(std::max(0, ProjectPane()->RecordList()->CurrentItem()));
    preview->show();
    preview->raise();
    preview->activateWindow();
}

void CMainFrame::OnSendTest() {
    if (!ActiveDocument)
        return;
    CSendTestDlg dialog(Config.ReturnAddress,
                        std::max(0, ProjectPane()->RecordList()->CurrentItem()),
                        ActiveDocument->GetRecordCount(), this);
    if (Gui().ExecDialog(dialog) != QDialog::Accepted)
        return;
    const CSendRunContext context = OnWorker(SendContext());
    const int record = dialog.Record();
    const std::string address = dialog.Address();
    auto result = std::make_shared<CResult>();
    Worker.Start(
        [context, record, address, result] { *result = SendTestMail(context, record, address); },
        [this, record, address, result] {
            const QString text = result->Ok() ? tr("The test mail of record %1 was sent to %2.")
                                                    .arg(record + 1)
                                                    .arg(QString::fromStdString(address))
                                              : TranslateCoreText(result->Describe());
            Gui().MessageBox(this, text.isEmpty() ? tr("The test mail was not sent.") : text,
                             MessageStyle::OkExclamation);
            RefreshCommandStates();
        });
}

void CMainFrame::OnMessageOptions() {
    if (!ActiveDocument)
        return;
    CMessageOptionsDlg dialog(ActiveDocument->GetMessageOptions(), this);
    if (Gui().ExecDialog(dialog) != QDialog::Accepted)
        return;
    if (dialog.Options() == ActiveDocument->GetMessageOptions())
        return;
    ActiveDocument->SetMessageOptions(dialog.Options());
    ActiveDocument->SetModifiedFlag();
    if (auto* preview = findChild<CPreviewWnd*>())
        preview->Refresh();
}
