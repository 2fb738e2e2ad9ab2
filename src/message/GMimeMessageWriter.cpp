// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/GMimeMessageWriter.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "message/BodyEncoding.h"
#include "message/HeaderFolding.h"
#include "message/InlineParts.h"
#include "message/ListHeaders.h"
#include "message/MimeLibrary.h"
#include "message/MimeTypes.h"
#include "message/TextCharset.h"
#include "project/AddressCheck.h"

namespace {

GObjectPtr<GMimeDataWrapper> WrapBytes(const std::string& bytes) {
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
    return GObjectPtr<GMimeDataWrapper>(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
}

GMimeContentEncoding ToGMime(BodyTransferEncoding encoding) {
    switch (encoding) {
        case BodyTransferEncoding::SevenBit:
            return GMIME_CONTENT_ENCODING_7BIT;
        case BodyTransferEncoding::EightBit:
            return GMIME_CONTENT_ENCODING_8BIT;
        case BodyTransferEncoding::QuotedPrintable:
            break;
    }
    return GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE;
}

// A text part of subtype with body's text (line ends made LF; the writer turns every one into
// CR LF), in UTF-8 and declared so.
GObjectPtr<GMimeObject> MakeTextPart(const char* subtype, const std::string& body, bool allow8Bit,
                                     BodyTransferEncoding& encoding) {
    const std::string text = ToUtf8(NormalizeLineEnds(body));
    encoding = ChooseBodyEncoding(text, allow8Bit);
    GMimeTextPart* part = g_mime_text_part_new_with_subtype(subtype);
    g_mime_text_part_set_charset(part, "utf-8");
    g_mime_part_set_content(GMIME_PART(part), WrapBytes(text).get());
    g_mime_part_set_content_encoding(GMIME_PART(part), ToGMime(encoding));
    return GObjectPtr<GMimeObject>(GMIME_OBJECT(part));
}

// A multipart holding an 8-bit part is itself 8-bit.
void MarkEightBit(GMimeMultipart* multipart, bool eightBit) {
    if (eightBit)
        g_mime_object_set_header(GMIME_OBJECT(multipart), "Content-Transfer-Encoding", "8bit",
                                 nullptr);
}

// The body without attachments: the text alone, or the text and html as alternatives.
GObjectPtr<GMimeObject> MakeBody(const COutgoingMessage& message, const std::string* html,
                                 bool& eightBit) {
    BodyTransferEncoding encoding;
    if (!html) {
        GObjectPtr<GMimeObject> text =
            MakeTextPart("plain", message.Body, message.Allow8Bit, encoding);
        eightBit = encoding == BodyTransferEncoding::EightBit;
        return text;
    }
    GObjectPtr<GMimeMultipart> alternative(g_mime_multipart_new_with_subtype("alternative"));
    g_mime_multipart_add(alternative.get(),
                         MakeTextPart("plain", message.Body, message.Allow8Bit, encoding).get());
    eightBit = encoding == BodyTransferEncoding::EightBit;
    g_mime_multipart_add(alternative.get(),
                         MakeTextPart("html", *html, message.Allow8Bit, encoding).get());
    eightBit = eightBit || encoding == BodyTransferEncoding::EightBit;
    MarkEightBit(alternative.get(), eightBit);
    return GObjectPtr<GMimeObject>(GMIME_OBJECT(alternative.release()));
}

std::string AttachmentName(const std::string& path) {
    return ToUtf8(std::filesystem::path(path).filename().string());
}

bool IsAscii(const std::string& bytes) {
    return std::none_of(bytes.begin(), bytes.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The charset a text file's bytes are in, as far as they tell: it goes out byte for byte.
const char* TextFileCharset(const std::string& content) {
    if (IsAscii(content))
        return "us-ascii";
    return IsValidUtf8(content) ? "utf-8" : "windows-1252";
}

GObjectPtr<GMimeObject> MakeAttachmentPart(const std::string& path, const std::string& content) {
    const std::string name = AttachmentName(path);
    const std::string type = MimeTypeForFile(name);
    const std::size_t slash = type.find('/');
    GMimePart* part =
        g_mime_part_new_with_type(type.substr(0, slash).c_str(), type.substr(slash + 1).c_str());
    g_mime_part_set_filename(part, name.c_str());  // also sets the disposition "attachment"
    g_mime_part_set_content(part, WrapBytes(content).get());
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    if (type.starts_with("text/"))
        g_mime_object_set_content_type_parameter(GMIME_OBJECT(part), "charset",
                                                 TextFileCharset(content));
    return GObjectPtr<GMimeObject>(GMIME_OBJECT(part));
}

// An attachment the HTML shows in place: inline, named by contentId.
GObjectPtr<GMimeObject> MakeInlinePart(const std::string& path, const std::string& content,
                                       const std::string& contentId) {
    GObjectPtr<GMimeObject> part = MakeAttachmentPart(path, content);
    g_mime_object_set_disposition(part.get(), GMIME_DISPOSITION_INLINE);
    g_mime_object_set_content_id(part.get(), contentId.c_str());
    return part;
}

// A sendable address of ASCII bytes only: one token that needs no encoding.
bool IsAsciiMailbox(const std::string& address) {
    return IsSendableAddress(address) && std::none_of(address.begin(), address.end(), [](char c) {
               return static_cast<unsigned char>(c) >= 0x80;
           });
}

void AddAddress(GMimeMessage* mail, GMimeAddressType type, const std::string& name,
                const std::string& address) {
    GObjectPtr<InternetAddress> mailbox(
        internet_address_mailbox_new(name.empty() ? nullptr : name.c_str(), address.c_str()));
    internet_address_set_charset(mailbox.get(), "utf-8");
    internet_address_list_add(g_mime_message_get_addresses(mail, type), mailbox.get());
}

void AddMailboxes(GMimeMessage* mail, GMimeAddressType type, const std::vector<CMailbox>& list) {
    for (const CMailbox& mailbox : list)
        AddAddress(mail, type, ToUtf8(mailbox.Name), mailbox.Address);
}

bool IsPrintableAscii(const std::string& text) {
    for (char c : text)
        if (c < ' ' || c > '~')
            return false;
    return true;
}

// A header line of the project's own. GMime encodes a long word to fold it, which readers of
// List-Unsubscribe do not decode: ASCII values are written as they are, folded at blanks only.
// Text whose words are too long for that is left to GMime's encoded words; list lines never
// are (they are refused before they get here).
void AppendHeaderLine(GMimeObject* object, const CHeaderLine& header) {
    const std::string value = ToUtf8(header.Value);
    g_mime_object_append_header(object, header.Name.c_str(), value.c_str(), "utf-8");
    if (!IsPrintableAscii(value) ||
        (!IsListHeaderName(header.Name) && !FoldsWithinLineLimit(header.Name, value)))
        return;
    GMimeHeaderList* headers = g_mime_object_get_header_list(object);
    GMimeHeader* added =
        g_mime_header_list_get_header_at(headers, g_mime_header_list_get_count(headers) - 1);
    g_mime_header_set_raw_value(added, FoldAtBlanks(header.Name, value).c_str());
}

void SetDate(GMimeMessage* mail, std::time_t date) {
    if (date == 0)
        date = std::time(nullptr);
    GDateTime* local = g_date_time_new_from_unix_local(static_cast<gint64>(date));
    GCharPtr text(g_mime_utils_header_format_date(local));
    g_date_time_unref(local);
    g_mime_object_set_header(GMIME_OBJECT(mail), "Date", text.get(), nullptr);
}

std::string WriteOut(GMimeMessage* mail) {
    GMimeFormatOptions* format = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(format, GMIME_NEWLINE_FORMAT_DOS);
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(mail), format, stream.get());
    g_mime_format_options_free(format);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
    return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

}  // namespace

std::string WriteMessageWithGMime(const COutgoingMessage& message, const std::string& messageId,
                                  const std::vector<std::string>& attachmentContents) {
    EnsureMimeLibrary();
    GObjectPtr<GMimeMessage> mail(g_mime_message_new(FALSE));
    // Headers appear in the order they are first set.
    AddAddress(mail.get(), GMIME_ADDRESS_TYPE_TO, "", message.To);
    if (IsAsciiMailbox(message.To)) {
        // Written as the envelope carries it: GMime would rewrite an "xn--" label that does
        // not decode and encode back to itself, so To would name another mailbox.
        GMimeHeader* to = g_mime_header_list_get_header(
            g_mime_object_get_header_list(GMIME_OBJECT(mail.get())), "To");
        const std::string raw = " " + message.To + "\n";
        g_mime_header_set_raw_value(to, raw.c_str());
    }
    AddMailboxes(mail.get(), GMIME_ADDRESS_TYPE_CC, message.Cc);
    AddAddress(mail.get(), GMIME_ADDRESS_TYPE_FROM, ToUtf8(message.RealName),
               message.ReturnAddress);
    if (message.RealName.empty()) {
        // Without a name the sender is written in angle brackets, as it always was.
        GMimeHeader* from = g_mime_header_list_get_header(
            g_mime_object_get_header_list(GMIME_OBJECT(mail.get())), "From");
        const std::string raw = " <" + message.ReturnAddress + ">\n";
        g_mime_header_set_raw_value(from, raw.c_str());
    }
    AddMailboxes(mail.get(), GMIME_ADDRESS_TYPE_REPLY_TO, message.ReplyTo);
    g_mime_message_set_subject(mail.get(), ToUtf8(message.Subject).c_str(), "utf-8");
    SetDate(mail.get(), message.Date);
    g_mime_object_set_header(GMIME_OBJECT(mail.get()), "Message-ID",
                             ("<" + messageId + ">").c_str(), nullptr);
    for (const CHeaderLine& header : message.Headers)
        AppendHeaderLine(GMIME_OBJECT(mail.get()), header);

    // The attachments the HTML shows by a cid: link go beside it in a multipart/related.
    std::optional<std::string> html = message.HtmlBody;
    std::vector<CInlinePart> inlineParts;
    if (html && !message.AttachmentPaths.empty()) {
        std::vector<std::string> names;
        for (const std::string& path : message.AttachmentPaths)
            names.push_back(AttachmentName(path));
        inlineParts = TakeInlineParts(*html, names, message.ReturnAddress);
    }

    bool eightBit = false;
    GObjectPtr<GMimeObject> body = MakeBody(message, html ? &*html : nullptr, eightBit);
    if (!inlineParts.empty()) {
        GObjectPtr<GMimeMultipart> related(g_mime_multipart_new_with_subtype("related"));
        g_mime_object_set_content_type_parameter(GMIME_OBJECT(related.get()), "type",
                                                 "multipart/alternative");
        g_mime_multipart_add(related.get(), body.get());
        for (const CInlinePart& part : inlineParts)
            g_mime_multipart_add(related.get(),
                                 MakeInlinePart(message.AttachmentPaths[part.Attachment],
                                                attachmentContents[part.Attachment], part.ContentId)
                                     .get());
        MarkEightBit(related.get(), eightBit);
        body = GObjectPtr<GMimeObject>(GMIME_OBJECT(related.release()));
    }
    const bool singlePart = message.AttachmentPaths.empty() && !message.HtmlBody;
    if (inlineParts.size() == message.AttachmentPaths.size()) {
        g_mime_message_set_mime_part(mail.get(), body.get());
    } else {
        GObjectPtr<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), body.get());
        for (std::size_t i = 0; i < attachmentContents.size(); ++i) {
            const bool shown = std::any_of(inlineParts.begin(), inlineParts.end(),
                                           [&](const CInlinePart& p) { return p.Attachment == i; });
            if (!shown)
                g_mime_multipart_add(
                    mixed.get(),
                    MakeAttachmentPart(message.AttachmentPaths[i], attachmentContents[i]).get());
        }
        MarkEightBit(mixed.get(), eightBit);
        g_mime_message_set_mime_part(mail.get(), GMIME_OBJECT(mixed.get()));
    }
    std::string out = WriteOut(mail.get());
    // The writer ends the last part with a line end of its own; a single text part keeps
    // the trailer's last line unended, as the end-of-data line follows it.
    if (singlePart && out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0)
        out.resize(out.size() - 2);
    return out;
}
