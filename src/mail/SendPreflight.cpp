// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SendPreflight.h"

#include <algorithm>
#include <utility>

#include "message/AttachmentCheck.h"
#include "message/AttachmentList.h"
#include "message/ListHeaders.h"
#include "message/Placeholders.h"
#include "platform/ValueLimit.h"
#include "project/FieldNames.h"
#include "project/HeaderValue.h"
#include "project/ProjectPaths.h"
#include "project/RecordSource.h"
#include "project/RecordStatus.h"
#include "project/StatusStore.h"

namespace {

constexpr std::size_t kProblemsShown = 20;

void CheckHeaderValue(TextId what, const std::string& value, CPreflight& report) {
    if (HoldsLineBreakOrNul(value))
        report.Problems.emplace_back(what);
}

// The name of field j as a text names it; a value past the header's fields by its place.
std::string ValueFieldName(const CMessageTemplate& message, int j) {
    if (j < static_cast<int>(message.FieldNames.size()))
        return QuotedFieldName(message.FieldNames[static_cast<std::size_t>(j)]);
    return std::to_string(j + 1);
}

}  // namespace

CResult CheckEmailField(const CMessageTemplate& message) {
    const std::vector<std::string>& fields = message.FieldNames;
    const int field = message.EmailField;
    const bool inList = field >= 0 && field < static_cast<int>(fields.size());
    // A project that keeps no name for the field takes it by its place alone.
    if (inList && (message.EmailFieldName.empty() ||
                   fields[static_cast<std::size_t>(field)] == message.EmailFieldName))
        return CResult::Success();
    const CCoreText sentence =
        message.EmailFieldName.empty()
            ? CCoreText(TextId::EmailFieldNotChosen, QuotedFieldNames(fields))
            : CCoreText(TextId::EmailFieldMissing, QuotedFieldName(message.EmailFieldName),
                        QuotedFieldNames(fields));
    return CResult::Failure(ErrorKind::Compose, 0, sentence);
}

CCoreText CPreflight::ProblemText() const {
    CCoreText text(TextId::NothingWasSent);
    for (std::size_t i = 0; i < Problems.size() && i < kProblemsShown; ++i)
        text = CCoreText(TextId::LineAfterLine, std::move(text), Problems[i]);
    if (Problems.size() > kProblemsShown)
        text = CCoreText(TextId::LineAfterLine, std::move(text),
                         CCoreText(TextId::AndMoreProblems, Problems.size() - kProblemsShown));
    return text;
}

CPreflight CheckBeforeSending(const CMergeTemplate& merge, const CSender& sender,
                              const CCoreText& messageProblem, const IStatusStore& statuses,
                              IRecordSource& records, int start) {
    const CMessageTemplate& message = merge.Message();
    CPreflight report;
    if (!messageProblem.Empty())
        report.Problems.push_back(messageProblem);
    for (const CCoreText& problem : merge.Problems())
        report.Problems.emplace_back(TextId::PreflightMergeProblem, problem);
    CheckHeaderValue(TextId::PreflightSubjectUnsafe, message.Subject, report);
    CheckHeaderValue(TextId::PreflightSenderNameUnsafe, sender.RealName, report);
    CheckHeaderValue(TextId::PreflightReturnAddressUnsafe, sender.ReturnAddress, report);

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
        CCoreText problem = AttachmentProblem(path, false, message.AttachmentFolders, &size);
        if (!problem.Empty())
            report.Problems.emplace_back(TextId::PreflightAttachment, path, std::move(problem));
        fixedBytes += size;
    }
    report.LargestAttachments = fixedBytes;

    // List lines are links and ids: one that list data makes unusable stops the run here,
    // before the first mail, not half-way through it.
    const bool listLinesPerRecord = std::any_of(
        message.Options.Headers.begin(), message.Options.Headers.end(),
        [&](const CHeaderLine& header) {
            return IsListHeaderName(header.Name) && NamesAField(header.Value, message.FieldNames);
        });
    if (!listLinesPerRecord) {
        CCoreText problem = MergedListHeadersProblem(merge.Headers(CRecordValues()));
        if (!problem.Empty())
            report.Problems.push_back(std::move(problem));
    }

    const int count = records.GetRecordCount();
    CRecordValues record;
    // Values too long for a mail; only records long enough to hold one are read.
    for (const int i : records.RecordsLongerThan(kMaxValueBytes, start)) {
        if (!statuses.IsSelected(i))
            continue;
        if (CResult read = records.ReadRecord(i, record); read.Failed()) {
            report.UnreadRecord = i;
            report.ReadFailure = std::move(read);
            return report;
        }
        for (int j = 0; j < record.ValueCount(); ++j)
            if (ValueOverLimit(record.Value(j)))
                report.Problems.emplace_back(TextId::ValueTooLarge, i, ValueFieldName(message, j));
    }
    for (int i = std::max(0, start); i < count; ++i) {
        if (!statuses.IsSelected(i))
            continue;
        if (statuses.GetRecordStatus(i) == StatusSent)
            ++report.AlreadySent;
        if (!perRecord && !listLinesPerRecord)
            continue;
        if (CResult read = records.ReadRecord(i, record); read.Failed()) {
            report.UnreadRecord = i;
            report.ReadFailure = std::move(read);
            return report;
        }
        if (listLinesPerRecord) {
            CCoreText problem = MergedListHeadersProblem(merge.Headers(record));
            if (!problem.Empty())
                report.Problems.emplace_back(TextId::PreflightRecordHeader,
                                             CCoreText(TextId::RecordIndex, i), std::move(problem));
        }
        if (!perRecord)
            continue;
        std::uintmax_t bytes = fixedBytes;
        for (const std::string& entry : entries) {
            if (!NamesAField(entry, message.FieldNames))
                continue;
            const std::string path = ResolveProjectPath(
                message.ProjectPath, ReplacePlaceholders(entry, message.FieldNames, record));
            std::uintmax_t size = 0;
            CCoreText problem = AttachmentProblem(path, true, message.AttachmentFolders, &size);
            if (!problem.Empty())
                report.Problems.emplace_back(TextId::PreflightRecordAttachment,
                                             CCoreText(TextId::RecordIndex, i), path,
                                             std::move(problem));
            bytes += size;
        }
        report.LargestAttachments = std::max(report.LargestAttachments, bytes);
    }
    return report;
}
