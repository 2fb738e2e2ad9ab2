// SPDX-License-Identifier: GPL-3.0-or-later
// Composing a mail from values of any bytes: a value with a line end or NUL is refused, and
// any other gives a mail whose every line ends in CR LF and whose header holds exactly the
// fields the composer writes, each once, so no value can start a header line of its own. With
// sendable addresses every header line fits the 998 bytes a mail line may have, and an ASCII
// recipient stands in the To field exactly as the envelope carries it (GMime writes a
// non-ASCII domain as its IDNA form).
// The input is a flag byte (8-bit allowed, plain recipient, HTML alternative, header line),
// then the recipient, sender name, return address, subject, message id, Cc list, header
// line value and body, cut by 0x1F.
#include <algorithm>
#include <map>

#include "FuzzSupport.h"
#include "message/ListHeaders.h"
#include "message/Mailbox.h"
#include "message/OutgoingMessage.h"
#include "project/AddressCheck.h"
#include "project/HeaderValue.h"

namespace {

// True when every CR is followed by LF and every LF follows a CR.
bool OnlyCrLfLineEnds(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return true;
}

// How often each field name starts a line of header (header ends with its last CR LF).
std::map<std::string, int> FieldNames(std::string_view header) {
    std::map<std::string, int> names;
    while (!header.empty()) {
        const std::size_t end = header.find("\r\n");
        FUZZ_CHECK(end != std::string_view::npos);
        const std::string_view line = header.substr(0, end);
        FUZZ_CHECK(!line.empty());
        // A folded line goes on the field before it.
        if (line.front() != ' ' && line.front() != '\t') {
            const std::size_t colon = line.find(':');
            FUZZ_CHECK(colon != std::string_view::npos && colon > 0);
            ++names[std::string(line.substr(0, colon))];
        }
        header.remove_prefix(end + 2);
    }
    return names;
}

// The lines of header, each without its CR LF.
std::vector<std::string_view> HeaderLines(std::string_view header) {
    std::vector<std::string_view> lines;
    for (std::size_t end; (end = header.find("\r\n")) != std::string_view::npos;) {
        lines.push_back(header.substr(0, end));
        header.remove_prefix(end + 2);
    }
    FUZZ_CHECK(header.empty());
    return lines;
}

// The To field's value, unfolded, without the blanks that lead it.
std::string ToValue(const std::vector<std::string_view>& lines) {
    FUZZ_CHECK(!lines.empty() && lines[0].starts_with("To:"));
    std::string value(lines[0].substr(3));
    for (std::size_t i = 1; i < lines.size() && (lines[i][0] == ' ' || lines[i][0] == '\t'); ++i)
        value += lines[i];
    return value.substr(std::min(value.find_first_not_of(" \t"), value.size()));
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts = SplitFuzzInput(data, size, 9);
    const unsigned char flags = parts[0].empty() ? 0 : static_cast<unsigned char>(parts[0][0]);
    COutgoingMessage message;
    message.Allow8Bit = (flags & 1) != 0;
    message.To = (flags & 2) != 0 ? std::string("someone@example.org") : parts[1];
    message.RealName = parts[2];
    message.ReturnAddress = parts[3];
    message.Subject = parts[4];
    message.MessageId = parts[5];
    if (!parts[6].empty())
        message.Cc = ParseAddressList(parts[6]);
    const bool headerLine = (flags & 8) != 0;
    if (headerLine)
        message.Headers = {{"List-Unsubscribe", parts[7]}};
    message.Body = parts[8];
    if ((flags & 4) != 0)
        message.HtmlBody = parts[8];
    message.Date = 1700000000;

    std::string mail;
    const ComposeError result = BuildOutgoingMessage(message, mail);
    const bool unsafe =
        HoldsLineBreakOrNul(message.To) || HoldsLineBreakOrNul(message.RealName) ||
        HoldsLineBreakOrNul(message.ReturnAddress) || HoldsLineBreakOrNul(message.Subject) ||
        HoldsLineBreakOrNul(message.MessageId) || (headerLine && HoldsLineBreakOrNul(parts[7]));
    const bool unusable = std::any_of(message.Cc.begin(), message.Cc.end(), [](const CMailbox& m) {
        return !IsUsableListAddress(m.Address) || HoldsLineBreakOrNul(m.Name);
    });
    // An unsubscribe value that is no list of links is refused before anything else.
    const bool badList = headerLine && !MergedListHeadersProblem(message.Headers).Empty();
    FUZZ_CHECK(result == (badList    ? ComposeError::UnusableHeaderLine
                          : unsafe   ? ComposeError::UnsafeHeaderValue
                          : unusable ? ComposeError::UnusableAddress
                                     : ComposeError::None));
    if (result != ComposeError::None) {
        FUZZ_CHECK(mail.empty());
        return 0;
    }

    FUZZ_CHECK(OnlyCrLfLineEnds(mail));
    // The last line stays unended for the end-of-data line; without a body the header runs
    // to the end.
    const std::string sent = mail.ends_with("\r\n") ? mail : mail + "\r\n";
    const std::size_t blank = sent.find("\r\n\r\n");
    const std::string_view header =
        std::string_view(sent).substr(0, blank == std::string::npos ? sent.size() : blank + 2);
    std::map<std::string, int> expected = {
        {"To", 1},         {"From", 1},         {"Subject", 1},      {"Date", 1},
        {"Message-ID", 1}, {"MIME-Version", 1}, {"Content-Type", 1},
    };
    if (!message.Cc.empty())
        expected["Cc"] = 1;
    if (headerLine)
        expected["List-Unsubscribe"] = 1;
    std::map<std::string, int> names = FieldNames(header);
    // A multipart/alternative names its transfer encoding only when it is 8bit.
    const int encodings = names["Content-Transfer-Encoding"];
    names.erase("Content-Transfer-Encoding");
    FUZZ_CHECK(message.HtmlBody ? encodings <= 1 : encodings == 1);
    FUZZ_CHECK(names == expected);

    if (!IsSendableAddress(message.To))
        return 0;
    const std::vector<std::string_view> lines = HeaderLines(header);
    if (IsSendableAddress(message.ReturnAddress) && message.MessageId.size() < 200 &&
        message.Cc.empty() && !headerLine)
        for (const std::string_view line : lines)
            FUZZ_CHECK(line.size() <= 998);
    if (IsAscii(message.To)) {
        const std::string to = ToValue(lines);
        FUZZ_CHECK(to == message.To || to == "<" + message.To + ">");
    }
    return 0;
}
