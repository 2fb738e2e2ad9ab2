// SPDX-License-Identifier: GPL-3.0-or-later
// The config command: changes the given settings, or prints them all.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliSupport.h"
#include "platform/CaFileCheck.h"
#include "platform/Sha256Fingerprint.h"
#include "platform/UserPaths.h"
#include "project/Settings.h"

namespace {

struct CConfigOptions {
    std::string RealName;
    std::string ReturnAddress;
    std::string Server;
    int Port = 25;
    std::string Security;
    std::string User;
    std::string PasswordCommand;
    std::string TrustCertificate;
    std::string CaFile;
    int RateLimit = 0;
    int Connections = 1;
    int Log = 0;
    std::string Auth;
    std::string Pipelining;
};

// The settings file is line-based: a line break would end the value early.
bool IsSingleLine(const std::string& value) {
    return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// A check of one option's value before it is stored: what is wrong with it, or empty with
// value in the form it is stored in.
using ValueCheck = std::string (*)(const char* option, std::string& value);

// Stored as a refused certificate is reported, so that the two can be compared by eye;
// empty trusts none.
std::string CheckFingerprint(const char* option, std::string& value) {
    if (value.empty())
        return "";
    const std::optional<std::string> fingerprint = NormaliseSha256Fingerprint(value);
    if (!fingerprint)
        return std::string(option) +
               " expects a SHA-256 fingerprint: 64 hex digits, plain or in pairs joined by colons "
               "(AB:CD:...)";
    value = *fingerprint;
    return "";
}

// Checked now, so that a wrong file shows here and not as a failed connection in a send run;
// empty trusts only the system's store. Kept absolute, as a run may start in another folder.
std::string CheckCaFileOption(const char*, std::string& value) {
    if (value.empty())
        return "";
    value = AbsolutePath(value);
    const CaFileProblem problem = CheckCaFile(value);
    return problem == CaFileProblem::None ? "" : DescribeCaFileProblem(value, problem);
}

void PrintSettings(const CSettings& s) {
    std::cout << "RealName=" << s.RealName << "\n"
              << "ReturnAddress=" << s.ReturnAddress << "\n"
              << "SMTPServer=" << s.SMTPServer << "\n"
              << "Log=" << s.Log << "\n"
              << "CurrentProjectIdx=" << s.CurrentProjectIdx << "\n"
              << "CurrentProjectFile=" << s.CurrentProjectFile << "\n"
              << "SMTPPort=" << s.SMTPPort << "\n"
              << "SMTPSecurity=" << s.SMTPSecurity << "\n"
              << "SMTPUser=" << s.SMTPUser << "\n"
              << "SMTPPasswordCommand=" << s.SMTPPasswordCommand << "\n"
              << "RateLimit=" << s.RateLimit << "\n"
              << "SMTPTrustedCertificate=" << s.SMTPTrustedCertificate << "\n"
              << "SMTPCAFile=" << s.SMTPCAFile << "\n"
              << "SMTPAuth=" << s.SMTPAuth << "\n"
              << "SMTPConnections=" << s.SMTPConnections << "\n"
              << "Pipelining=" << s.Pipelining << std::endl;
}

}  // namespace

void AddConfigCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<CConfigOptions>();
    CLI::App* sub = app.add_subcommand(
        "config", "Change the given settings; with no option, print every setting");
    struct CText {
        const char* Name;
        std::string CConfigOptions::*Value;
        std::string CSettings::*Setting;
        const char* Help;
        ValueCheck Check = nullptr;
    };
    static const CText kTexts[] = {
        {"--real-name", &CConfigOptions::RealName, &CSettings::RealName, "The sender's name"},
        {"--return-address", &CConfigOptions::ReturnAddress, &CSettings::ReturnAddress,
         "The sender's e-mail address"},
        {"--server", &CConfigOptions::Server, &CSettings::SMTPServer,
         "The SMTP server's host name"},
        {"--user", &CConfigOptions::User, &CSettings::SMTPUser,
         "The SMTP user name (empty: no login)"},
        {"--password-command", &CConfigOptions::PasswordCommand, &CSettings::SMTPPasswordCommand,
         "A command whose first output line is the SMTP password"},
        {"--trust-certificate", &CConfigOptions::TrustCertificate,
         &CSettings::SMTPTrustedCertificate,
         "Trust the server certificate with this SHA-256 fingerprint although it cannot be "
         "verified (empty: none)",
         CheckFingerprint},
        {"--ca-file", &CConfigOptions::CaFile, &CSettings::SMTPCAFile,
         "A PEM file of CA certificates trusted beside the system's (empty: none)",
         CheckCaFileOption},
    };
    auto given = std::make_shared<std::vector<std::pair<const CText*, CLI::Option*>>>();
    for (const CText& text : kTexts)
        given->emplace_back(&text, sub->add_option(text.Name, (*options).*text.Value, text.Help));

    CLI::Option* port = sub->add_option("--port", options->Port, "The SMTP server's port")
                            ->check(CLI::Range(1, 65535));
    CLI::Option* security =
        sub->add_option("--security", options->Security, "none, starttls, tls or auto")
            ->check(CLI::IsMember({"none", "starttls", "tls", "auto"}));
    CLI::Option* rateLimit =
        sub->add_option("--rate-limit", options->RateLimit, "Messages per minute, 0 for no limit")
            ->check(CLI::Range(0, 1000000));
    CLI::Option* connections =
        sub->add_option("--connections", options->Connections,
                        "How many connections a send run opens to the server at once")
            ->check(CLI::Range(1, kMaxSmtpConnections));
    CLI::Option* auth =
        sub->add_option("--auth", options->Auth,
                        "The login method: auto (PLAIN or LOGIN), plain, login, or OAuth 2 with "
                        "xoauth2 or oauthbearer (the password command prints the access token)")
            ->check(CLI::IsMember({"auto", "plain", "login", "xoauth2", "oauthbearer"}));
    CLI::Option* pipelining =
        sub->add_option("--pipelining", options->Pipelining,
                        "auto: send commands ahead of their replies where the server offers "
                        "PIPELINING (and CHUNKING); off: wait for each reply")
            ->check(CLI::IsMember({"auto", "off"}));
    CLI::Option* log = sub->add_option("--log", options->Log, "Write the send log: on or off")
                           ->type_name("on|off")
                           ->transform(NamedValue({{"on", 1}, {"off", 0}}));

    sub->callback([=, &exitCode] {
        const std::string path = SettingsFilePath();
        CSettings settings;
        LoadSettings(path, settings);
        if (sub->count_all() == sub->count()) {  // the subcommand alone, no option
            PrintSettings(settings);
            exitCode = kExitOk;
            return;
        }
        for (const auto& [text, option] : *given) {
            if (!option->count())
                continue;
            std::string value = (*options).*(text->Value);
            if (!IsSingleLine(value)) {
                PrintError(std::string(text->Name) + " must not hold a line break");
                exitCode = kExitError;
                return;
            }
            if (text->Check) {
                const std::string problem = text->Check(text->Name, value);
                if (!problem.empty()) {
                    PrintError(problem);
                    exitCode = kExitError;
                    return;
                }
            }
            settings.*(text->Setting) = value;
        }
        if (port->count())
            settings.SMTPPort = options->Port;
        if (security->count())
            settings.SMTPSecurity = options->Security;
        if (rateLimit->count())
            settings.RateLimit = options->RateLimit;
        if (connections->count())
            settings.SMTPConnections = options->Connections;
        if (pipelining->count())
            settings.Pipelining = options->Pipelining;
        if (log->count())
            settings.Log = options->Log;
        if (auth->count())
            settings.SMTPAuth = options->Auth;
        if (!EnsureParentDirectory(path) || !SaveSettings(path, settings)) {
            PrintError("cannot write the settings file " + path);
            exitCode = kExitError;
            return;
        }
        exitCode = kExitOk;
    });
}
