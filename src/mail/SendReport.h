// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "mail/SendRun.h"

class IStatusStore;

// A recipient the server refused for good during the run, so the record became a bad address:
// its index, address and the server's reply.
struct CRefusedRecipient {
    int Index = 0;
    std::string Address;
    std::string Reply;
};

// What one send run did, for its end line. The statuses from the start index on were reset
// when the run began, so they are the run's own; with several connections records after the
// stop index may have been settled too, and are counted where they stand.
struct CSendReport {
    SendEnding Ending = SendEnding::Complete;
    int Start = 0;  // the first index the run looked at
    int Stop = 0;   // the first index it did not settle
    long Sent = 0;
    long BadAddress = 0;
    long Paused = 0;  // 1 when the run was paused at the stop index
    long Left = 0;    // selected records from the start index on neither sent, bad nor paused
    std::chrono::milliseconds Elapsed{0};
    std::vector<CRefusedRecipient> Refused;  // in the order the server refused them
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
