// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class CProfileFile;

// How the body text is written and sent.
enum class BodyFormat {
    Text,      // text/plain, as typed
    Markdown,  // rendered to HTML; the Markdown text is the plain alternative
    Html,      // sent as typed; a plain alternative is made from it
};

// One header line added to every mail; its value may hold placeholders.
struct CHeaderLine {
    std::string Name;
    std::string Value;
    bool operator==(const CHeaderLine&) const = default;
};

// The headers the options dialog and the message command offer by name (RFC 2369, RFC 8058).
inline constexpr char kListUnsubscribeHeader[] = "List-Unsubscribe";
inline constexpr char kListUnsubscribePostHeader[] = "List-Unsubscribe-Post";
inline constexpr char kOneClickUnsubscribeValue[] = "List-Unsubscribe=One-Click";
inline constexpr char kListIdHeader[] = "List-Id";  // RFC 2919

// The message's options, kept in section "Message" of the project file. The defaults are the
// mail as it has always gone out, and a project that keeps them gets no such section.
struct CMessageOptions {
    // Address lists, each address separated by a comma; placeholders allowed. Bcc addresses
    // get the mail through the envelope only and never appear in a header.
    std::string Cc;
    std::string Bcc;
    std::string ReplyTo;
    bool SubjectPlaceholders = false;
    BodyFormat Format = BodyFormat::Text;
    std::vector<CHeaderLine> Headers;
    bool Trailer = true;

    bool operator==(const CMessageOptions&) const = default;
    bool IsDefault() const { return *this == CMessageOptions(); }
};

// "text", "markdown", "html".
const char* BodyFormatName(BodyFormat format);
// False, format untouched, for any other name (letter case is ignored).
bool ParseBodyFormat(const std::string& name, BodyFormat& format);

// Why name cannot be a header line of its own ("" when it can): it must be printable ASCII
// without blanks or ':', and not one of the headers the mail is built with (To, Cc, From,
// Subject, Content-Type, ...), which are set through their own options.
std::string HeaderNameProblem(const std::string& name);
// "Name: value" split at its first ':', blanks around both parts dropped. False, with the
// reason in problem, when the name is unusable or a line break is inside.
bool ParseHeaderLine(const std::string& text, CHeaderLine& header, std::string& problem);
std::string HeaderLineText(const CHeaderLine& header);

// The List-Unsubscribe line for targets ("https://…, mailto:…", each put in angle brackets
// unless it is), and the one-click List-Unsubscribe-Post line when one target is https (RFC
// 8058 asks for both). Empty for empty targets.
std::vector<CHeaderLine> ListUnsubscribeHeaders(const std::string& targets);
// headers without the List-Unsubscribe lines, with replacement added at the end.
void ReplaceListUnsubscribe(std::vector<CHeaderLine>& headers,
                            const std::vector<CHeaderLine>& replacement);
// headers without the List-Id line, with "List-Id: value" added at the end unless value is empty.
void ReplaceListId(std::vector<CHeaderLine>& headers, const std::string& value);
// The lines the List-Unsubscribe and List-Id options set (any letter case), which other lines
// given by name leave alone.
bool IsListOptionLine(const CHeaderLine& header);

// Section "Message": Cc, Bcc, ReplyTo, SubjectPlaceholders (0/1), Format, Header1..HeaderN
// ("Name: value"), Trailer (0/1). Missing keys keep the defaults; unusable header lines and
// unknown formats are passed over.
CMessageOptions ReadMessageOptions(const CProfileFile& project);
// Writes every key when the options differ from the defaults or the section exists already
// (so going back to the defaults is kept too); else leaves the file alone. False when a value
// cannot be held in one line.
[[nodiscard]] bool WriteMessageOptions(CProfileFile& project, const CMessageOptions& options);
