// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/MessageOptions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "platform/ProfileFile.h"
#include "project/HeaderValue.h"

namespace {

constexpr char kSection[] = "Message";
constexpr char kHeaderKey[] = "Header";
// A key no profile value can equal: tells a missing key from an empty one.
constexpr char kMissing[] = "\n";

constexpr std::array<BodyFormat, 3> kFormats = {BodyFormat::Text, BodyFormat::Markdown,
                                                BodyFormat::Html};

// Set by the writers from the mail itself or its own options; a second one would contradict it.
constexpr std::array<std::string_view, 13> kBuiltHeaders = {
    "to",   "cc",         "bcc",          "from",        "sender",   "reply-to", "subject",
    "date", "message-id", "mime-version", "return-path", "received", "content-"};

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::string HeaderKey(std::size_t number) {
    return kHeaderKey + std::to_string(number);
}

}  // namespace

const char* BodyFormatName(BodyFormat format) {
    switch (format) {
        case BodyFormat::Markdown:
            return "markdown";
        case BodyFormat::Html:
            return "html";
        case BodyFormat::Text:
            break;
    }
    return "text";
}

bool ParseBodyFormat(const std::string& name, BodyFormat& format) {
    const std::string lower = Lower(name);
    for (BodyFormat candidate : kFormats) {
        if (lower == BodyFormatName(candidate)) {
            format = candidate;
            return true;
        }
    }
    return false;
}

std::string HeaderNameProblem(const std::string& name) {
    if (name.empty())
        return "The header line has no name.";
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte > '~' || c == ':')
            return "The header name \"" + name + "\" may hold only letters, digits and marks.";
    }
    const std::string lower = Lower(name);
    for (std::string_view built : kBuiltHeaders) {
        const bool prefix = built.back() == '-';
        if (prefix ? lower.starts_with(built) : lower == built)
            return "The header " + name + " is made by Tavrolin itself" +
                   (lower == "cc" || lower == "bcc" || lower == "reply-to"
                        ? "; set it with its own option."
                        : ".");
    }
    return {};
}

bool ParseHeaderLine(const std::string& text, CHeaderLine& header, std::string& problem) {
    if (HoldsLineBreakOrNul(text)) {
        problem = "A header line must not hold a line break.";
        return false;
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        problem = "A header line is written \"Name: value\".";
        return false;
    }
    CHeaderLine parsed{Trim(std::string_view(text).substr(0, colon)),
                       Trim(std::string_view(text).substr(colon + 1))};
    problem = HeaderNameProblem(parsed.Name);
    if (!problem.empty())
        return false;
    header = std::move(parsed);
    return true;
}

std::string HeaderLineText(const CHeaderLine& header) {
    return header.Name + ": " + header.Value;
}

std::vector<CHeaderLine> ListUnsubscribeHeaders(const std::string& targets) {
    std::string value;
    bool https = false;
    std::size_t start = 0;
    while (start <= targets.size()) {
        std::size_t end = targets.find(',', start);
        if (end == std::string::npos)
            end = targets.size();
        std::string target = Trim(std::string_view(targets).substr(start, end - start));
        start = end + 1;
        if (target.empty())
            continue;
        if (target.front() != '<')
            target = "<" + target + ">";
        https = https || Lower(target).starts_with("<https:");
        value += (value.empty() ? "" : ", ") + target;
    }
    if (value.empty())
        return {};
    std::vector<CHeaderLine> headers = {{kListUnsubscribeHeader, value}};
    if (https)
        headers.push_back({kListUnsubscribePostHeader, kOneClickUnsubscribeValue});
    return headers;
}

void ReplaceListUnsubscribe(std::vector<CHeaderLine>& headers,
                            const std::vector<CHeaderLine>& replacement) {
    const std::string plain = Lower(kListUnsubscribeHeader);
    const std::string post = Lower(kListUnsubscribePostHeader);
    std::erase_if(headers, [&](const CHeaderLine& header) {
        const std::string name = Lower(header.Name);
        return name == plain || name == post;
    });
    headers.insert(headers.end(), replacement.begin(), replacement.end());
}

void ReplaceListId(std::vector<CHeaderLine>& headers, const std::string& value) {
    const std::string id = Lower(kListIdHeader);
    std::erase_if(headers, [&](const CHeaderLine& header) { return Lower(header.Name) == id; });
    const std::string trimmed = Trim(value);
    if (!trimmed.empty())
        headers.push_back({kListIdHeader, trimmed});
}

bool IsListOptionLine(const CHeaderLine& header) {
    const std::string name = Lower(header.Name);
    return name == Lower(kListUnsubscribeHeader) || name == Lower(kListUnsubscribePostHeader) ||
           name == Lower(kListIdHeader);
}

CMessageOptions ReadMessageOptions(const CProfileFile& project) {
    CMessageOptions options;
    if (!project.HasSection(kSection))
        return options;
    options.Cc = project.GetString(kSection, "Cc", "");
    options.Bcc = project.GetString(kSection, "Bcc", "");
    options.ReplyTo = project.GetString(kSection, "ReplyTo", "");
    options.SubjectPlaceholders = project.GetInt(kSection, "SubjectPlaceholders", 0) != 0;
    ParseBodyFormat(project.GetString(kSection, "Format", "text"), options.Format);
    for (std::size_t number = 1;; ++number) {
        const std::string line = project.GetString(kSection, HeaderKey(number), kMissing);
        if (line == kMissing)
            break;
        CHeaderLine header;
        std::string problem;
        if (ParseHeaderLine(line, header, problem))
            options.Headers.push_back(std::move(header));
    }
    options.Trailer = project.GetInt(kSection, "Trailer", 1) != 0;
    return options;
}

bool WriteMessageOptions(CProfileFile& project, const CMessageOptions& options) {
    if (options.IsDefault() && !project.HasSection(kSection))
        return true;
    bool stored = project.SetString(kSection, "Cc", options.Cc);
    stored &= project.SetString(kSection, "Bcc", options.Bcc);
    stored &= project.SetString(kSection, "ReplyTo", options.ReplyTo);
    project.SetInt(kSection, "SubjectPlaceholders", options.SubjectPlaceholders ? 1 : 0);
    stored &= project.SetString(kSection, "Format", BodyFormatName(options.Format));
    std::size_t number = 1;
    for (const CHeaderLine& header : options.Headers)
        stored &= project.SetString(kSection, HeaderKey(number++), HeaderLineText(header));
    // Lines of a longer list written before go, so they do not come back when read.
    for (; project.GetString(kSection, HeaderKey(number), kMissing) != kMissing; ++number)
        project.DeleteKey(kSection, HeaderKey(number));
    project.SetInt(kSection, "Trailer", options.Trailer ? 1 : 0);
    return stored;
}
