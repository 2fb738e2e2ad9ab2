// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ParsedMail.h"

#include <gmime/gmime.h>

#include <strings.h>

namespace {

std::string Text(const char* value) {
    return value ? value : "";
}

std::string DecodedContent(GMimePart* part) {
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content)
        return "";
    GMimeStream* out = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(content, out);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
    std::string result(reinterpret_cast<const char*>(bytes->data), bytes->len);
    g_object_unref(out);
    return result;
}

std::string TypeOf(GMimeObject* object) {
    GMimeContentType* type = g_mime_object_get_content_type(object);
    return Text(g_mime_content_type_get_media_type(type)) + "/" +
           Text(g_mime_content_type_get_media_subtype(type));
}

void ReadTextPart(GMimeObject* object, CParsedMail& mail) {
    GMimePart* part = GMIME_PART(object);
    mail.TextCharset = Text(g_mime_object_get_content_type_parameter(object, "charset"));
    mail.TextEncoding = Text(g_mime_object_get_header(object, "Content-Transfer-Encoding"));
    mail.Text = DecodedContent(part);
}

bool IsAttachment(GMimeObject* object) {
    return Text(g_mime_object_get_disposition(object)) == "attachment";
}

// Depth first: the structure text, the first plain and HTML parts, the attachments.
void ReadPart(GMimeObject* object, CParsedMail& mail, bool& textSeen, bool& htmlSeen) {
    const std::string type = TypeOf(object);
    mail.Structure += type;
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        mail.Structure += "(";
        for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i) {
            if (i > 0)
                mail.Structure += ",";
            ReadPart(g_mime_multipart_get_part(multipart, i), mail, textSeen, htmlSeen);
        }
        mail.Structure += ")";
        return;
    }
    if (!GMIME_IS_PART(object))
        return;
    if (IsAttachment(object)) {
        CParsedAttachment attachment;
        attachment.FileName = Text(g_mime_part_get_filename(GMIME_PART(object)));
        attachment.Type = type;
        attachment.Disposition = Text(g_mime_object_get_disposition(object));
        attachment.Content = DecodedContent(GMIME_PART(object));
        mail.Attachments.push_back(attachment);
    } else if (type == "text/plain" && !textSeen) {
        textSeen = true;
        ReadTextPart(object, mail);
    } else if (type == "text/html" && !htmlSeen) {
        htmlSeen = true;
        mail.HtmlCharset = Text(g_mime_object_get_content_type_parameter(object, "charset"));
        mail.Html = DecodedContent(GMIME_PART(object));
    }
}

void ReadAddresses(InternetAddressList* list, std::vector<std::string>& addresses,
                   std::vector<std::string>* names = nullptr) {
    for (int i = 0; list && i < internet_address_list_length(list); ++i) {
        InternetAddress* address = internet_address_list_get_address(list, i);
        if (!INTERNET_ADDRESS_IS_MAILBOX(address))
            continue;
        addresses.push_back(
            Text(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address))));
        if (names)
            names->push_back(Text(internet_address_get_name(address)));
    }
}

// The header block as written (message and content headers alike), unfolded.
std::vector<std::pair<std::string, std::string>> TopHeaders(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> headers;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 2;
        if (line.empty())
            break;
        if ((line[0] == ' ' || line[0] == '\t') && !headers.empty()) {
            headers.back().second += line;
            continue;
        }
        const std::size_t colon = line.find(':');
        std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        headers.emplace_back(line.substr(0, colon), value);
    }
    return headers;
}

}  // namespace

std::vector<std::string> CParsedMail::HeaderNames() const {
    std::vector<std::string> names;
    for (const auto& [name, value] : Headers)
        names.push_back(name);
    return names;
}

std::string CParsedMail::Header(const std::string& name) const {
    for (const auto& [key, value] : Headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return "";
}

CParsedMail ParseMail(const std::string& text) {
    g_mime_init();
    CParsedMail mail;
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(text.data(), text.size());
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    g_object_unref(stream);
    if (!message)
        return mail;
    mail.Parsed = true;

    mail.Headers = TopHeaders(text);
    mail.Subject = Text(g_mime_message_get_subject(message));
    mail.MessageId = Text(g_mime_message_get_message_id(message));
    InternetAddressList* from = g_mime_message_get_from(message);
    if (internet_address_list_length(from) > 0) {
        InternetAddress* sender = internet_address_list_get_address(from, 0);
        mail.FromName = Text(internet_address_get_name(sender));
        if (INTERNET_ADDRESS_IS_MAILBOX(sender))
            mail.FromAddress =
                Text(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(sender)));
    }
    InternetAddressList* to = g_mime_message_get_to(message);
    if (internet_address_list_length(to) > 0) {
        InternetAddress* recipient = internet_address_list_get_address(to, 0);
        if (INTERNET_ADDRESS_IS_MAILBOX(recipient))
            mail.ToAddress =
                Text(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(recipient)));
    }

    ReadAddresses(g_mime_message_get_cc(message), mail.Cc, &mail.CcNames);
    ReadAddresses(g_mime_message_get_reply_to(message), mail.ReplyTo);

    GMimeObject* body = g_mime_message_get_mime_part(message);
    mail.TopType = TypeOf(body);
    bool textSeen = false, htmlSeen = false;
    ReadPart(body, mail, textSeen, htmlSeen);
    g_object_unref(message);
    return mail;
}

std::string WithCrLf(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            result += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

bool IsAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}
