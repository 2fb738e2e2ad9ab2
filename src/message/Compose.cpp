// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/Compose.h"

#include "message/HtmlBody.h"
#include "message/MarkdownBody.h"
#include "message/MarkdownTableText.h"
#include "message/MarkdownTree.h"
#include "message/TextCharset.h"
#include "message/Trailer.h"

namespace {

struct CMergedBody {
    std::string Text;
    std::optional<std::string> Html;
};

// The body in its format: the text part, and the HTML part when there is one. Placeholders
// are replaced before the Markdown is rendered, its tables laid out as text in the plain part;
// in HTML the values are escaped for where they stand.
CMergedBody MergeBody(const CMergeTemplate& merge, const CRecordValues& record) {
    const CMessageOptions& options = merge.Message().Options;
    static const std::string kNoTrailer;
    const std::string& trailer = options.Trailer ? MailTrailer() : kNoTrailer;
    CMergedBody body;
    switch (options.Format) {
        case BodyFormat::Text:
            body.Text = merge.Body(record);
            break;
        case BodyFormat::Markdown: {
            const CMarkdownTree tree(ToUtf8(merge.Body(record, AppendMarkdownEscaped)));
            std::vector<CValueSpan> valueSpans;
            const std::string plain = merge.Body(record, valueSpans);
            body.Text = MarkdownPlainText(plain, valueSpans, tree);
            std::string html = tree.Html();
            if (options.Trailer)
                html += TextAsHtmlParagraph(ToUtf8(trailer));
            body.Html = HtmlDocument(html);
            break;
        }
        case BodyFormat::Html: {
            std::string html = ToUtf8(merge.HtmlBody(record));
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

std::string RecipientAddress(const CMessageTemplate& message, const CRecordValues& record) {
    return message.EmailField >= 0 ? record.Value(message.EmailField) : std::string();
}

COutgoingMessage MergeRecord(const CMergeTemplate& merge, const CRecordValues& record,
                             const CSender& sender, const CComposeOptions& options) {
    const CMessageTemplate& message = merge.Message();
    COutgoingMessage mail;
    mail.To = RecipientAddress(message, record);
    mail.RealName = sender.RealName;
    mail.ReturnAddress = sender.ReturnAddress;
    mail.Subject = merge.Subject(record);
    mail.Cc = merge.Cc(record);
    mail.Bcc = merge.Bcc(record);
    mail.ReplyTo = merge.ReplyTo(record);
    mail.Headers = merge.Headers(record);

    CMergedBody body = MergeBody(merge, record);
    mail.Body = std::move(body.Text);
    mail.HtmlBody = std::move(body.Html);
    merge.Attachments(record, mail.AttachmentPaths, mail.AttachmentFromListData);
    mail.AttachmentFolders = message.AttachmentFolders;
    mail.Allow8Bit = options.Allow8Bit;
    mail.Date = options.Date;
    mail.MessageId = options.MessageId;
    return mail;
}

COutgoingMessage MergeRecord(const CMessageTemplate& message, const CRecordValues& record,
                             const CSender& sender, const CComposeOptions& options) {
    return MergeRecord(CMergeTemplate(message), record, sender, options);
}

CCoreText MergeProblemText(const CMergeTemplate& merge) {
    CCoreText text;
    for (const CCoreText& problem : merge.Problems()) {
        const CCoreText sentence(TextId::ProblemSentence, problem);
        if (text.Empty())
            text = sentence;
        else
            text = CCoreText(TextId::LineAfterLine, text, sentence);
    }
    return text;
}

namespace {

bool RefuseProblems(const CMergeTemplate& merge, std::string& out, CCoreText* error) {
    if (merge.Problems().empty())
        return false;
    out.clear();
    if (error)
        *error = MergeProblemText(merge);
    return true;
}

}  // namespace

ComposeError ComposeRecordMessage(const CMessageTemplate& message, const CRecordValues& record,
                                  const CSender& sender, const CComposeOptions& options,
                                  std::string& out, CCoreText* error) {
    const CMergeTemplate merge(message);
    if (RefuseProblems(merge, out, error))
        return ComposeError::UnsafeHtmlPlaceholder;
    return BuildOutgoingMessage(MergeRecord(merge, record, sender, options), out, error);
}

ComposeError ComposeRecordMail(const CMergeTemplate& merge, const CRecordValues& record,
                               const CSender& sender, const CComposeOptions& options,
                               CComposedMail& mail, CCoreText* error) {
    mail.CopyRecipients.clear();
    if (RefuseProblems(merge, mail.Text, error))
        return ComposeError::UnsafeHtmlPlaceholder;
    const COutgoingMessage merged = MergeRecord(merge, record, sender, options);
    mail.CopyRecipients = CopyRecipients(merged);
    const ComposeError result = BuildOutgoingMessage(merged, mail.Text, error);
    if (result != ComposeError::None)
        mail.CopyRecipients.clear();
    return result;
}
