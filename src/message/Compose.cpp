// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/Compose.h"

#include "message/AttachmentList.h"
#include "message/HtmlBody.h"
#include "message/MarkdownBody.h"
#include "message/Placeholders.h"
#include "message/TextCharset.h"
#include "message/Trailer.h"
#include "project/ProjectPaths.h"

namespace {

// A value in a header's text: a line break (or NUL) would end the header and start another,
// so each run of them becomes one blank.
void AppendHeaderText(std::string_view value, std::string& out) {
    bool lastWasBreak = false;
    for (char c : value) {
        const bool lineBreak = c == '\r' || c == '\n' || c == '\0';
        if (!lineBreak)
            out += c;
        else if (!lastWasBreak)
            out += ' ';
        lastWasBreak = lineBreak;
    }
}

struct CMergedBody {
    std::string Text;
    std::optional<std::string> Html;
};

// The body in its format: the text part, and the HTML part when there is one. Placeholders
// are replaced before the Markdown is rendered; in HTML the values are escaped.
CMergedBody MergeBody(const CMessageTemplate& message, const CRecordValues& record) {
    const CMessageOptions& options = message.Options;
    static const std::string kNoTrailer;
    const std::string& trailer = options.Trailer ? MailTrailer() : kNoTrailer;
    CMergedBody body;
    switch (options.Format) {
        case BodyFormat::Text:
            body.Text = ReplacePlaceholders(message.Body, message.FieldNames, record);
            break;
        case BodyFormat::Markdown: {
            body.Text = ReplacePlaceholders(message.Body, message.FieldNames, record);
            const std::string markdown = ToUtf8(ReplacePlaceholders(
                message.Body, message.FieldNames, record, AppendMarkdownEscaped));
            std::string html = RenderMarkdown(markdown);
            if (options.Trailer)
                html += TextAsHtmlParagraph(ToUtf8(trailer));
            body.Html = HtmlDocument(html);
            break;
        }
        case BodyFormat::Html: {
            std::string html = ToUtf8(
                ReplacePlaceholders(message.Body, message.FieldNames, record, AppendHtmlEscaped));
            body.Text = HtmlToPlainText(html);
            if (options.Trailer)
                html = InsertBeforeBodyEnd(html, TextAsHtmlParagraph(ToUtf8(trailer)));
            body.Html = std::move(html);
            break;
        }
    }
    body.Text += trailer;
    return body;
}

}  // namespace

COutgoingMessage MergeRecord(const CMessageTemplate& message, const CRecordValues& record,
                             const CSender& sender, const CComposeOptions& options) {
    const CMessageOptions& messageOptions = message.Options;
    COutgoingMessage mail;
    // No e-mail field chosen gives the empty address.
    if (message.EmailField >= 0)
        mail.To = record.Value(message.EmailField);
    mail.RealName = sender.RealName;
    mail.ReturnAddress = sender.ReturnAddress;

    auto merge = [&](const std::string& text) {
        return ReplacePlaceholders(text, message.FieldNames, record);
    };
    auto mergeHeader = [&](const std::string& text) {
        return ReplacePlaceholders(text, message.FieldNames, record, AppendHeaderText);
    };
    // Placeholders in the subject stay as typed unless the project asks for them.
    mail.Subject =
        messageOptions.SubjectPlaceholders ? mergeHeader(message.Subject) : message.Subject;
    // Address values go in as they are: one that is no address fails the address test.
    auto mergeList = [&](const std::string& list) {
        return list.empty() ? std::vector<CMailbox>() : ParseAddressList(merge(list));
    };
    mail.Cc = mergeList(messageOptions.Cc);
    mail.Bcc = mergeList(messageOptions.Bcc);
    mail.ReplyTo = mergeList(messageOptions.ReplyTo);
    for (const CHeaderLine& header : messageOptions.Headers)
        mail.Headers.push_back({header.Name, mergeHeader(header.Value)});

    CMergedBody body = MergeBody(message, record);
    mail.Body = std::move(body.Text);
    mail.HtmlBody = std::move(body.Html);
    for (const std::string& path : SplitAttachmentList(message.Attachment)) {
        mail.AttachmentPaths.push_back(ResolveProjectPath(message.ProjectPath, merge(path)));
        mail.AttachmentFromListData.push_back(NamesAField(path, message.FieldNames));
    }
    mail.AttachmentFolders = message.AttachmentFolders;
    mail.Allow8Bit = options.Allow8Bit;
    mail.Date = options.Date;
    mail.MessageId = options.MessageId;
    return mail;
}

ComposeError ComposeRecordMessage(const CMessageTemplate& message, const CRecordValues& record,
                                  const CSender& sender, const CComposeOptions& options,
                                  std::string& out, std::string* error) {
    return BuildOutgoingMessage(MergeRecord(message, record, sender, options), out, error);
}

ComposeError ComposeRecordMail(const CMessageTemplate& message, const CRecordValues& record,
                               const CSender& sender, const CComposeOptions& options,
                               CComposedMail& mail, std::string* error) {
    const COutgoingMessage merged = MergeRecord(message, record, sender, options);
    mail.CopyRecipients = CopyRecipients(merged);
    const ComposeError result = BuildOutgoingMessage(merged, mail.Text, error);
    if (result != ComposeError::None)
        mail.CopyRecipients.clear();
    return result;
}
