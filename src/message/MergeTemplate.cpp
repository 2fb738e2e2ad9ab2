// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/MergeTemplate.h"

#include "message/AttachmentList.h"
#include "message/ListHeaders.h"
#include "project/HeaderValue.h"
#include "project/ProjectPaths.h"

namespace {

// A value in a header's text: a line break (or NUL) would end the header and start another,
// so each run of them becomes one blank.
void AppendHeaderText(std::string_view value, std::string& out) {
    bool lastWasBreak = false;
    for (char c : value) {
        const bool lineBreak = IsLineBreakOrNul(c);
        if (!lineBreak)
            out += c;
        else if (!lastWasBreak)
            out += ' ';
        lastWasBreak = lineBreak;
    }
}

}  // namespace

CMergeTemplate::CMergeTemplate(CMessageTemplate message)
    : Template(std::move(message)),
      SplitBody(Template.Body, Template.FieldNames),
      SplitSubject(Template.Subject, Template.FieldNames) {
    const CMessageOptions& options = Template.Options;
    if (options.Format == BodyFormat::Html)
        Html = CHtmlTemplate(Template.Body, Template.FieldNames);
    CcList = SplitAddressList(options.Cc);
    BccList = SplitAddressList(options.Bcc);
    ReplyToList = SplitAddressList(options.ReplyTo);
    for (const CHeaderLine& header : options.Headers) {
        HeaderValues.emplace_back(header.Value, Template.FieldNames);
        // Values in unsubscribe links are parts of links, not text.
        HeaderWriters.push_back(IsUnsubscribeHeaderName(header.Name) ? AppendUnsubscribeValue
                                                                     : AppendHeaderText);
    }
    for (const std::string& path : SplitAttachmentList(Template.Attachment))
        AttachmentPaths.emplace_back(path, Template.FieldNames);
}

CMergeTemplate::CAddressList CMergeTemplate::SplitAddressList(const std::string& list) const {
    CAddressList result;
    if (list.empty()) {
        result.Fixed.emplace();
        return result;
    }
    result.Text = CSplitText(list, Template.FieldNames);
    // Address values go in as they are: one that is no address fails the address test.
    if (!result.Text.NamesAField())
        result.Fixed = ParseAddressList(list);
    return result;
}

std::vector<CMailbox> CMergeTemplate::CAddressList::Mailboxes(const CRecordValues& record) const {
    return Fixed ? *Fixed : ParseAddressList(Text.Merged(record));
}

std::string CMergeTemplate::Subject(const CRecordValues& record) const {
    // Placeholders in the subject stay as typed unless the project asks for them.
    return Template.Options.SubjectPlaceholders ? SplitSubject.Merged(record, AppendHeaderText)
                                                : Template.Subject;
}

std::vector<CHeaderLine> CMergeTemplate::Headers(const CRecordValues& record) const {
    std::vector<CHeaderLine> headers;
    headers.reserve(HeaderValues.size());
    for (std::size_t i = 0; i < HeaderValues.size(); ++i)
        headers.push_back(
            {Template.Options.Headers[i].Name, HeaderValues[i].Merged(record, HeaderWriters[i])});
    return headers;
}

void CMergeTemplate::Attachments(const CRecordValues& record, std::vector<std::string>& paths,
                                 std::vector<bool>& fromListData) const {
    for (const CSplitText& path : AttachmentPaths) {
        paths.push_back(ResolveProjectPath(Template.ProjectPath, path.Merged(record)));
        fromListData.push_back(path.NamesAField());
    }
}
