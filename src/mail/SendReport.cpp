// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SendReport.h"

#include <algorithm>
#include <cstdio>

#include "project/RecordStatus.h"
#include "project/StatusStore.h"

namespace {

TextId EndingWord(SendEnding ending, bool dryRun) {
    switch (ending) {
        case SendEnding::Complete:
            return dryRun ? TextId::EndingDryRunComplete : TextId::Complete;
        case SendEnding::Paused:
            return TextId::EndingPaused;
        case SendEnding::LimitReached:
            return TextId::EndingLimitReached;
        case SendEnding::NotConfirmed:
        case SendEnding::NoProject:
        case SendEnding::Busy:
        case SendEnding::Locked:
        case SendEnding::NotReady:
        case SendEnding::AlreadySent:
            return TextId::EndingNotStarted;
        case SendEnding::ListChanged:
        case SendEnding::ConnectFailed:
            return TextId::EndingNotConnected;
        case SendEnding::DeliveryFailed:
        case SendEnding::NotRecorded:
        case SendEnding::ListUnreadable:
            break;
    }
    return TextId::EndingStopped;
}

}  // namespace

long CountSelected(const IStatusStore& statuses, int first, int last) {
    long count = 0;
    for (int i = std::max(0, first); i < last; ++i)
        if (statuses.IsSelected(i))
            ++count;
    return count;
}

CSendReport MakeSendReport(const IStatusStore& statuses, int recordCount, SendEnding ending,
                           int start, int stop, std::chrono::milliseconds elapsed) {
    CSendReport report;
    report.Ending = ending;
    report.Start = start;
    report.Stop = stop;
    report.Elapsed = elapsed;
    for (int i = std::max(0, start); i < recordCount; ++i) {
        if (!statuses.IsSelected(i))
            continue;
        // Counted as they stand: with several connections, records after the stop index
        // may have been sent or found bad before the run stopped.
        switch (statuses.GetRecordStatus(i)) {
            case StatusSent:
                ++report.Sent;
                break;
            case StatusBadAddress:
                ++report.BadAddress;
                break;
            case StatusPaused:
                ++report.Paused;
                break;
            default:
                ++report.Left;
                break;
        }
    }
    return report;
}

std::string ElapsedText(std::chrono::milliseconds elapsed) {
    const long long ms = std::max<long long>(0, elapsed.count());
    char text[64];
    if (ms < 60 * 1000) {
        std::snprintf(text, sizeof text, "%lld.%lld s", ms / 1000, (ms % 1000) / 100);
    } else {
        const long long seconds = ms / 1000;
        if (seconds < 3600)
            std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
        else
            std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600,
                          seconds / 60 % 60, seconds % 60);
    }
    return text;
}

CCoreText SendReportLine(const CSendReport& report, bool dryRun) {
    return CCoreText(dryRun ? TextId::DryRunSummary : TextId::SendSummary,
                     CCoreText(EndingWord(report.Ending, dryRun)), report.Sent, report.BadAddress,
                     report.Paused, report.Left, ElapsedText(report.Elapsed));
}
