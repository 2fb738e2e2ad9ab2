// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/SinglePartWriter.h"

#include <string_view>

#include "message/BodyEncoding.h"
#include "message/HeaderLineCache.h"
#include "message/MailDate.h"
#include "message/TextCharset.h"
#include "project/AddressCheck.h"

namespace {

// Header lines up to this width are never folded.
constexpr std::size_t kFoldWidth = 78;

// An ASCII local@domain that GMime writes exactly as given, on one line.
bool IsPlainAddress(const std::string& address) {
    if (address.size() + std::string_view("To: ").size() > kFoldWidth)
        return false;
    return IsDotAtomAddress(address, false);
}

// Printable ASCII without blanks or brackets, short enough for one line.
bool IsPlainMessageId(const std::string& id) {
    if (id.empty() || id.size() + std::string_view("Message-ID: <>").size() > kFoldWidth)
        return false;
    for (char c : id)
        if (c <= ' ' || c > '~' || c == '<' || c == '>')
            return false;
    return true;
}

}  // namespace

bool WriteSinglePartMessage(const COutgoingMessage& message, const std::string& messageId,
                            std::string& out) {
    if (!message.AttachmentPaths.empty() || message.HtmlBody || !message.Cc.empty() ||
        !message.ReplyTo.empty() || !message.Headers.empty() || !IsPlainAddress(message.To) ||
        !IsPlainMessageId(messageId))
        return false;
    const std::string* senderAndSubject =
        SenderAndSubjectLines(message.RealName, message.ReturnAddress, message.Subject);
    if (!senderAndSubject)
        return false;

    // Every mail is UTF-8, so the list's values and the message's text agree.
    const std::string text = ToUtf8(NormalizeLineEnds(message.Body));
    const BodyTransferEncoding encoding = ChooseBodyEncoding(text, message.Allow8Bit);

    out.clear();
    out.reserve(text.size() + text.size() / 4 + 512);
    out += "To: ";
    out += message.To;
    out += "\r\n";
    out += *senderAndSubject;
    out += "Date: ";
    out += FormatMailDate(message.Date != 0 ? message.Date : std::time(nullptr));
    out += "\r\nMessage-ID: <";
    out += messageId;
    out += ">\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8";
    out += "\r\nContent-Transfer-Encoding: ";
    out += BodyEncodingName(encoding);
    out += "\r\n\r\n";
    AppendEncodedBody(text, encoding, out);
    // As the general writer: the trailer's last line stays unended.
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0)
        out.resize(out.size() - 2);
    return true;
}
