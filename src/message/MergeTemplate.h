// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "message/HtmlTemplate.h"
#include "message/Mailbox.h"
#include "message/Placeholders.h"
#include "project/MessageTemplate.h"

// A message prepared for merging with many records: each of its texts split at its
// placeholders once, and the address lists that take no list data parsed once.
class CMergeTemplate {
public:
    CMergeTemplate() = default;
    explicit CMergeTemplate(CMessageTemplate message);

    const CMessageTemplate& Message() const { return Template; }

    // The merged texts of one record.
    std::string Body(const CRecordValues& record, ValueWriter writeValue = nullptr) const {
        return SplitBody.Merged(record, writeValue);
    }
    std::string Body(const CRecordValues& record, std::vector<CValueSpan>& valueSpans) const {
        return SplitBody.Merged(record, valueSpans);
    }
    // The merged body of an HTML message (see CHtmlTemplate).
    std::string HtmlBody(const CRecordValues& record) const { return Html.Merged(record); }
    // Why the message cannot go out with list data, one sentence without its full stop each:
    // placeholders in its HTML where no value can be put safely. Empty for other formats.
    const std::vector<CCoreText>& Problems() const { return Html.Problems(); }
    // The subject as the options say: merged (line breaks in values made blanks) or as typed.
    std::string Subject(const CRecordValues& record) const;
    std::vector<CMailbox> Cc(const CRecordValues& record) const { return CcList.Mailboxes(record); }
    std::vector<CMailbox> Bcc(const CRecordValues& record) const {
        return BccList.Mailboxes(record);
    }
    std::vector<CMailbox> ReplyTo(const CRecordValues& record) const {
        return ReplyToList.Mailboxes(record);
    }
    std::vector<CHeaderLine> Headers(const CRecordValues& record) const;
    // The attachment paths of the list, merged and resolved against the project's folder, and
    // per path whether list data made it.
    void Attachments(const CRecordValues& record, std::vector<std::string>& paths,
                     std::vector<bool>& fromListData) const;

private:
    // An address list option: parsed for every record when it takes list data, else once.
    struct CAddressList {
        CSplitText Text;
        std::optional<std::vector<CMailbox>> Fixed;
        std::vector<CMailbox> Mailboxes(const CRecordValues& record) const;
    };
    CAddressList SplitAddressList(const std::string& list) const;

    CMessageTemplate Template;
    CSplitText SplitBody;
    CHtmlTemplate Html;  // parsed only for an HTML body
    CSplitText SplitSubject;
    CAddressList CcList, BccList, ReplyToList;
    std::vector<CSplitText> HeaderValues;
    std::vector<ValueWriter> HeaderWriters;  // per header line, how its values are written
    std::vector<CSplitText> AttachmentPaths;
};
