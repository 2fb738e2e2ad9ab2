// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

#include "mail/SendRun.h"

class IStatusStore;

// What one send run did, for its end line. The statuses from the start index on were reset
// when the run began, so those before the stop index are the run's own.
struct CSendReport {
    SendEnding Ending = SendEnding::Complete;
    int Start = 0;  // the first index the run looked at
    int Stop = 0;   // the first index it did not settle
    long Sent = 0;
    long BadAddress = 0;
    long Paused = 0;  // 1 when the run was paused at the stop index
    long Left =
        0;  // selected records from the stop index on not settled, the paused one not counted
    std::chrono::milliseconds Elapsed{0};
};

// The report of a run that ended with ending, from the statuses of the list's recordCount
// records.
CSendReport MakeSendReport(const IStatusStore& statuses, int recordCount, SendEnding ending,
                           int start, int stop, std::chrono::milliseconds elapsed);

// Selected records with an index from first up to, not including, last.
long CountSelected(const IStatusStore& statuses, int first, int last);

// "Complete: 12 sent, 1 bad address, 0 paused, 0 left, 4.2 s"; a dry run's mails are
// "written" instead of "sent".
CCoreText SendReportLine(const CSendReport& report, bool dryRun = false);

// The elapsed time as a person reads it: "0.4 s", "12.5 s", "2:05", "1:02:03".
std::string ElapsedText(std::chrono::milliseconds elapsed);
