// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SendSummary.h"

#include <iostream>

#include "cli/CliSupport.h"
#include "mail/RecipientRefusal.h"
#include "mail/SendReport.h"
#include "message/PlaceholderScan.h"

// Words the end of a send for the user and settles whether unknown placeholders may go out. The
// closing report goes to stdout, followed by the refused addresses and, for a run that can be
// continued, a command with the project path quoted so that it can be pasted into a shell.
std::string ShellQuoted(const std::string& text) {
    // Empty text is quoted too, since a bare empty argument would vanish from the command line.
    if (!text.empty() &&
        text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789@%+=:,./-_") == std::string::npos)
        return text;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and reopens it: it's becomes 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void PrintSendSummary(const CSendReport& report, const std::string& project, bool dryRun) {
    std::cout << EnglishText(SendReportLine(report, dryRun)) << std::endl;
    // Why each bad address was one, in the server's words.
    for (const CRefusedRecipient& refused : report.Refused)
        std::cout << "Bad address: record " << refused.Index << " <" << refused.Address
                  << ">: " << ReplyOnOneLine(refused.Reply) << std::endl;
    // A dry run records no progress, so there is nothing for --resume to pick up.
    if (dryRun || report.Left + report.Paused == 0)
        return;
    switch (report.Ending) {
        case SendEnding::Paused:
        case SendEnding::LimitReached:
        case SendEnding::DeliveryFailed:
        case SendEnding::NotRecorded:
        case SendEnding::ListUnreadable:
            std::cout << "To continue: tavrolin-cli send " << ShellQuoted(project) << " --resume"
                      << std::endl;
            break;
        default:
            break;
    }
}

bool ConfirmUnknownFields(const std::vector<std::string>& names, bool allowed) {
    if (allowed)
        return true;
    PrintError(
        "the message holds placeholders that name no field of the list: " + PlaceholderList(names) +
        "; correct them, or give --allow-unknown-fields to send them as typed");
    return false;
}
