// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/InlineParts.h"

#include <algorithm>
#include <cctype>

#include "message/OutgoingMessage.h"

namespace {

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (text[i] == '%' && low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// The file name as the left part of a Content-ID: a dot-atom that needs no escape in a URL
// either, every other byte a '-'.
std::string IdPart(const std::string& name) {
    std::string part;
    for (char c : name) {
        if (IsAsciiAlnum(c) || c == '-' || c == '_')
            part += c;
        else if (c == '.' && !part.empty() && part.back() != '.')
            part += c;
        else
            part += '-';
    }
    if (!part.empty() && part.back() == '.')
        part.back() = '-';
    return part.empty() ? "part" : part;
}

bool StartsLink(const std::string& html, std::size_t at) {
    if (at + 4 > html.size() || at == 0)
        return false;
    const char before = html[at - 1];
    if (before != '"' && before != '\'' && before != '=' && before != '(')
        return false;
    std::string scheme = html.substr(at, 4);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "cid:";
}

bool EndsLink(char c) {
    return c == '"' || c == '\'' || c == '>' || c == ')' || c == ' ' || c == '\t' || c == '\n' ||
           c == '\r' || c == '\f';
}

}  // namespace

std::vector<CInlinePart> TakeInlineParts(std::string& html,
                                         const std::vector<std::string>& fileNames,
                                         const std::string& returnAddress) {
    std::vector<CInlinePart> parts;
    std::string rewritten;
    std::size_t from = 0;
    for (std::size_t at = html.find(':'); at != std::string::npos; at = html.find(':', at + 1)) {
        if (at < 3 || !StartsLink(html, at - 3))
            continue;
        const std::size_t start = at + 1;
        std::size_t end = start;
        while (end < html.size() && !EndsLink(html[end]))
            ++end;
        const std::string name = PercentDecoded(html.substr(start, end - start));
        const auto file = std::find(fileNames.begin(), fileNames.end(), name);
        if (name.empty() || file == fileNames.end())
            continue;
        const std::size_t index = static_cast<std::size_t>(file - fileNames.begin());
        auto part = std::find_if(parts.begin(), parts.end(),
                                 [&](const CInlinePart& p) { return p.Attachment == index; });
        if (part == parts.end())
            part = parts.insert(parts.end(),
                                {index, IdPart(name) + "." + NewMessageId(returnAddress)});
        rewritten.append(html, from, start - from);
        rewritten += part->ContentId;
        from = end;
    }
    if (parts.empty())
        return parts;
    rewritten.append(html, from, std::string::npos);
    html = std::move(rewritten);
    return parts;
}
