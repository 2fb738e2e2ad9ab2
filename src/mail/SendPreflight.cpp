// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SendPreflight.h"

#include <algorithm>

#include "message/AttachmentCheck.h"
#include "message/AttachmentList.h"
#include "message/Placeholders.h"
#include "project/HeaderValue.h"
#include "project/ProjectPaths.h"
#include "project/RecordSource.h"
#include "project/RecordStatus.h"
#include "project/StatusStore.h"

namespace {

constexpr std::size_t kProblemsShown = 20;

void CheckHeaderValue(const char* what, const std::string& value, CPreflight& report) {
    if (HoldsLineBreakOrNul(value))
        report.Problems.push_back(std::string("The ") + what +
                                  " holds a line break or a NUL byte; it cannot go into a mail.");
}

}  // namespace

std::string CPreflight::ProblemText() const {
    std::string text = "Nothing was sent:";
    for (std::size_t i = 0; i < Problems.size() && i < kProblemsShown; ++i)
        text += "\n" + Problems[i];
    if (Problems.size() > kProblemsShown)
        text += "\n... and " + std::to_string(Problems.size() - kProblemsShown) + " more.";
    return text;
}

CPreflight CheckBeforeSending(const CMergeTemplate& merge, const CSender& sender,
                              const std::string& messageProblem, const IStatusStore& statuses,
                              IRecordSource& records, int start) {
    const CMessageTemplate& message = merge.Message();
    CPreflight report;
    if (!messageProblem.empty())
        report.Problems.push_back(messageProblem);
    for (const std::string& problem : merge.Problems())
        report.Problems.push_back(problem + "; nothing was sent.");
    CheckHeaderValue("subject", message.Subject, report);
    CheckHeaderValue("sender's name", sender.RealName, report);
    CheckHeaderValue("return address", sender.ReturnAddress, report);

    // Fixed attachments are checked once; those made from list data once per record.
    const std::vector<std::string> entries = SplitAttachmentList(message.Attachment);
    std::uintmax_t fixedBytes = 0;
    bool perRecord = false;
    for (const std::string& entry : entries) {
        if (NamesAField(entry, message.FieldNames)) {
            perRecord = true;
            continue;
        }
        const std::string path = ResolveProjectPath(message.ProjectPath, entry);
        std::uintmax_t size = 0;
        const std::string problem =
            AttachmentProblem(path, false, message.AttachmentFolders, &size);
        if (!problem.empty())
            report.Problems.push_back("The attachment file " + path + " is " + problem + ".");
        fixedBytes += size;
    }
    report.LargestAttachments = fixedBytes;

    const int count = records.GetRecordCount();
    CRecordValues record;
    for (int i = std::max(0, start); i < count; ++i) {
        if (!statuses.IsSelected(i))
            continue;
        if (statuses.GetRecordStatus(i) == StatusSent)
            ++report.AlreadySent;
        if (!perRecord)
            continue;
        if (records.ReadRecord(i, record).Failed())
            record.Clear();
        std::uintmax_t bytes = fixedBytes;
        for (const std::string& entry : entries) {
            if (!NamesAField(entry, message.FieldNames))
                continue;
            const std::string path = ResolveProjectPath(
                message.ProjectPath, ReplacePlaceholders(entry, message.FieldNames, record));
            std::uintmax_t size = 0;
            const std::string problem =
                AttachmentProblem(path, true, message.AttachmentFolders, &size);
            if (!problem.empty())
                report.Problems.push_back("Record " + std::to_string(i + 1) +
                                          ": the attachment file " + path + " is " + problem + ".");
            bytes += size;
        }
        report.LargestAttachments = std::max(report.LargestAttachments, bytes);
    }
    return report;
}
