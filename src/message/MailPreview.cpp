// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/MailPreview.h"

#include <cstring>

#include "message/Compose.h"
#include "message/HtmlBody.h"
#include "message/PlaceholderScan.h"
#include "message/TextCharset.h"
#include "project/AddressCheck.h"

namespace {

std::string MailboxText(const CMailbox& mailbox) {
    return mailbox.Name.empty() ? mailbox.Address : mailbox.Name + " <" + mailbox.Address + ">";
}

std::string ListText(const std::vector<CMailbox>& list) {
    std::string text;
    for (const CMailbox& mailbox : list)
        text += (text.empty() ? "" : ", ") + MailboxText(mailbox);
    return text;
}

std::string Escaped(const std::string& text) {
    std::string html;
    AppendHtmlEscaped(text, html);
    return html;
}

std::string WithLineFeeds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
            out += '\n';
        }
    }
    return out;
}

}  // namespace

CCoreText BadAddressProblem(const std::string& address) {
    const CAddressVerdict verdict = CheckRecipientAddress(address);
    if (verdict.Sendable())
        return {};
    return CCoreText(TextId::PreviewAddressFails, ToUtf8(address), verdict.ReasonText());
}

std::string MarkPlaceholders(const std::string& html, const std::vector<std::string>& names) {
    if (names.empty())
        return html;
    std::vector<std::string> marks;
    for (const std::string& name : names)
        marks.push_back(Escaped("[[" + name + "]]"));
    const std::string open = std::string("<span class=\"") + kUnknownPlaceholderClass +
                             "\" style=\"background-color:#ffd0d0;color:#a00000\">";
    std::string out;
    out.reserve(html.size() + html.size() / 8);
    bool inTag = false;
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (inTag) {
            inTag = c != '>';
            out += c;
            ++i;
            continue;
        }
        if (c == '<') {
            inTag = true;
            out += c;
            ++i;
            continue;
        }
        bool marked = false;
        if (c == '[') {
            for (const std::string& mark : marks) {
                if (html.compare(i, mark.size(), mark) == 0) {
                    out += open + mark + "</span>";
                    i += mark.size();
                    marked = true;
                    break;
                }
            }
        }
        if (!marked) {
            out += c;
            ++i;
        }
    }
    return out;
}

CMailPreview PreviewRecord(const CMessageTemplate& message, const CRecordValues& record,
                           const CSender& sender) {
    CMailPreview preview;
    const CMergeTemplate merge(message);
    const COutgoingMessage mail = MergeRecord(merge, record, sender);
    auto add = [&preview](const char* name, const std::string& value) {
        if (!value.empty())
            preview.Headers.emplace_back(name, ToUtf8(value));
    };
    preview.Headers.emplace_back("To", ToUtf8(mail.To));
    add("Cc", ListText(mail.Cc));
    add("Bcc", ListText(mail.Bcc));
    add("Reply-To", ListText(mail.ReplyTo));
    add("From", MailboxText({mail.RealName, mail.ReturnAddress}));
    preview.Headers.emplace_back("Subject", ToUtf8(mail.Subject));
    for (const CHeaderLine& header : mail.Headers)
        preview.Headers.emplace_back(header.Name, ToUtf8(header.Value));
    preview.Attachments = mail.AttachmentPaths;

    preview.UnknownPlaceholders = UnknownPlaceholders(message);
    // A message the run refuses shows why instead of its body.
    if (!merge.Problems().empty()) {
        preview.Problem = MergeProblemText(merge);
        return preview;
    }
    preview.Rendered = mail.HtmlBody.has_value();
    const std::string body = preview.Rendered ? *mail.HtmlBody
                                              : "<pre style=\"white-space:pre-wrap\">" +
                                                    Escaped(ToUtf8(mail.Body)) + "</pre>";
    // The mail's line ends are CR LF; a viewer takes each of CR and LF for a line break.
    preview.BodyHtml = MarkPlaceholders(WithLineFeeds(body), preview.UnknownPlaceholders);

    // The same tests the run makes, in its order.
    preview.Problem = BadAddressProblem(mail.To);
    if (!preview.Problem.Empty())
        return preview;
    std::string text;
    CCoreText error;
    if (BuildOutgoingMessage(mail, text, &error) != ComposeError::None)
        preview.Problem = error;
    return preview;
}
