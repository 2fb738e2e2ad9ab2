// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

struct CSendReport;

// The send command's end line on stdout: the counts and the time (SendReportLine), and for a
// run that stopped with records left, the command that continues it.
void PrintSendSummary(const CSendReport& report, const std::string& project, bool dryRun);

// The run's answer to placeholders that name no field: allowed (--allow-unknown-fields), or
// refused with a message that lists them.
bool ConfirmUnknownFields(const std::vector<std::string>& names, bool allowed);

// text quoted for a POSIX shell when it needs it ('it''s' style quoting).
std::string ShellQuoted(const std::string& text);
