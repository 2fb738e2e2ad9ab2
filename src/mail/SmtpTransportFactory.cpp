// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SendRun.h"
#include "mail/SmtpSession.h"
#include "project/Settings.h"

std::unique_ptr<IMailTransport> MakeSmtpTransport(const CSettings& settings,
                                                  const std::string& password) {
    CSmtpOptions options;
    options.Port = settings.SMTPPort;
    options.Security = settings.SMTPSecurity;
    options.User = settings.SMTPUser;
    options.Auth = settings.SMTPAuth;
    options.Password = password;
    options.TrustedFingerprint = settings.SMTPTrustedCertificate;
    options.ExtraCaFile = settings.SMTPCAFile;
    options.Pipelining = settings.Pipelining != "off";
    return std::make_unique<CSmtpSession>(std::move(options));
}
