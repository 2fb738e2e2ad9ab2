// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SmtpPassword.h"

#include "mail/SendRun.h"
#include "platform/SecretStore.h"
#include "project/Settings.h"
#include "project/UserInterface.h"

bool ObtainPassword(const CSendRunContext& context, const CSettings& settings, IUserPrompt* prompt,
                    std::string& password) {
    password.clear();
    if (settings.SMTPUser.empty())
        return true;
    const bool token = IsOAuthMechanism(settings.SMTPAuth);
    const bool found =
        !token && (context.LookupPassword
                       ? context.LookupPassword(settings.SMTPServer, settings.SMTPUser, password)
                       : SecretServiceAvailable() &&
                             LookupSmtpPassword(settings.SMTPServer, settings.SMTPUser, password));
    if (found)
        return true;
    if (!settings.SMTPPasswordCommand.empty()) {
        CCoreText error;
        if (RunPasswordCommand(settings.SMTPPasswordCommand, password, error))
            return true;
        password.clear();
        if (prompt)
            prompt->ShowMessage(CCoreText(token ? TextId::TokenCommandFailedSmtp
                                                : TextId::PasswordCommandFailedSmtp,
                                          error),
                                MessageStyle::OkExclamation);
        return false;
    }
    return context.AskPassword && context.AskPassword(settings, password);
}
