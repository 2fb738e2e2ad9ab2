// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

struct CSendRunContext;
struct CSettings;
class IUserPrompt;

// The secret for an SMTP login, or false when there is none to be had (nothing connects). A
// password comes from the secret service (context.LookupPassword, empty: LookupSmtpPassword),
// then "SMTPPasswordCommand", then context.AskPassword. An OAuth access token (SMTPAuth
// xoauth2, oauthbearer) is short-lived: it is never looked up in the secret service, only
// printed anew by the command (or asked for). Nothing is needed without "SMTPUser". The
// secret is never shown or logged.
bool ObtainPassword(const CSendRunContext& context, const CSettings& settings, IUserPrompt* prompt,
                    std::string& password);
