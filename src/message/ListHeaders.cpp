// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/ListHeaders.h"

#include <algorithm>
#include <cctype>

#include "message/HeaderFolding.h"

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool SameName(std::string_view name, std::string_view wanted) {
    return Lower(name) == Lower(wanted);
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Bytes a target may hold besides a placeholder: printable ASCII, no blank, none that would
// end the target or start another.
bool IsTargetByte(char c) {
    return c > ' ' && c <= '~' && c != '<' && c != '>' && c != ',';
}

bool IsUnreserved(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

// A link with its scheme and something after it.
bool HasScheme(std::string_view link, std::string_view scheme) {
    return link.size() > scheme.size() && Lower(link.substr(0, scheme.size())) == scheme;
}

bool IsLinkTarget(std::string_view link, bool allowHttp) {
    return HasScheme(link, "mailto:") || HasScheme(link, "https://") ||
           (allowHttp && HasScheme(link, "http://"));
}

// The placeholder opening at start: its length, or 0 when none opens there.
std::size_t PlaceholderLength(std::string_view text, std::size_t start) {
    if (text.substr(start, 2) != "[[")
        return 0;
    for (std::size_t k = start + 2; k + 1 < text.size(); ++k) {
        if (text[k] == '[')
            return 0;
        if (text[k] == ']' && text[k + 1] == ']')
            return k + 2 - start;
    }
    return 0;
}

// The targets of a List-Unsubscribe value; false when one is not in angle brackets or holds
// what no target may. Placeholders are allowed when asSet; https is seen in httpsTarget (a
// placeholder for a whole target may be one).
bool ReadTargets(std::string_view value, bool asSet, bool& httpsTarget) {
    httpsTarget = false;
    bool any = false;
    std::size_t start = 0;
    while (start <= value.size()) {
        // Commas inside placeholders do not split.
        std::size_t end = start;
        while (end < value.size() && value[end] != ',') {
            const std::size_t placeholder = asSet ? PlaceholderLength(value, end) : 0;
            end += placeholder > 0 ? placeholder : 1;
        }
        const std::string_view target = Trim(value.substr(start, end - start));
        start = end + 1;
        if (target.size() < 3 || target.front() != '<' || target.back() != '>')
            return false;
        const std::string_view link = target.substr(1, target.size() - 2);
        const std::size_t whole = asSet ? PlaceholderLength(link, 0) : 0;
        if (whole > 0 && whole == link.size()) {
            httpsTarget = true;  // the value may be an https link; it is checked when merged
            any = true;
            continue;
        }
        if (!IsLinkTarget(link, true))
            return false;
        for (std::size_t k = 0; k < link.size();) {
            const std::size_t placeholder = asSet ? PlaceholderLength(link, k) : 0;
            if (placeholder > 0) {
                k += placeholder;
                continue;
            }
            if (!IsTargetByte(link[k]))
                return false;
            ++k;
        }
        httpsTarget = httpsTarget || HasScheme(link, "https://");
        any = true;
    }
    return any;
}

// "Name <label.namespace>" or "<label.namespace>": the id a dot-atom with a dot in it.
bool IsListId(std::string_view value, bool asSet) {
    const std::size_t open = value.rfind('<');
    if (open == std::string_view::npos || value.empty() || value.back() != '>')
        return false;
    const std::string_view phrase = value.substr(0, open);
    if (phrase.find_first_of("<>") != std::string_view::npos)
        return false;
    const std::string_view id = value.substr(open + 1, value.size() - open - 2);
    if (asSet && PlaceholderLength(id, 0) == id.size() && !id.empty())
        return true;
    if (id.empty() || id.size() > 255 || id.front() == '.' || id.back() == '.' ||
        id.find('.') == std::string_view::npos || id.find("..") != std::string_view::npos)
        return false;
    static constexpr std::string_view kAtomSpecials = "()<>[]:;@\\,\".";
    return std::all_of(id.begin(), id.end(), [](char c) {
        return c == '.' || (c > ' ' && c <= '~' && kAtomSpecials.find(c) == std::string_view::npos);
    });
}

CCoreText Problem(const std::vector<CHeaderLine>& headers, bool asSet) {
    bool unsubscribe = false, httpsTarget = false;
    const CHeaderLine* oneClick = nullptr;
    for (const CHeaderLine& header : headers) {
        if (SameName(header.Name, kListUnsubscribeHeader)) {
            bool https = false;
            if (!ReadTargets(header.Value, asSet, https))
                return CCoreText(TextId::UnsubscribeTargetUnusable, header.Name);
            unsubscribe = true;
            httpsTarget = httpsTarget || https;
        } else if (SameName(header.Name, kListUnsubscribePostHeader)) {
            oneClick = &header;
        } else if (SameName(header.Name, kListIdHeader)) {
            if (!IsListId(Trim(header.Value), asSet))
                return CCoreText(TextId::ListIdUnusable, header.Name);
        }
        if (!asSet && IsListHeaderName(header.Name) &&
            !FoldsWithinLineLimit(header.Name, header.Value))
            return CCoreText(TextId::HeaderLineTooLong, header.Name);
    }
    if (oneClick && (oneClick->Value != kOneClickUnsubscribeValue || !unsubscribe || !httpsTarget))
        return CCoreText(TextId::OneClickWithoutHttps, oneClick->Name);
    return {};
}

}  // namespace

bool IsListHeaderName(std::string_view name) {
    return name.size() > 5 && SameName(name.substr(0, 5), "list-");
}

bool IsUnsubscribeHeaderName(std::string_view name) {
    return SameName(name, kListUnsubscribeHeader);
}

void AppendUnsubscribeValue(std::string_view value, std::string& out) {
    if (!out.empty() && out.back() == '<') {
        const bool usable =
            IsLinkTarget(value, false) && std::all_of(value.begin(), value.end(), IsTargetByte);
        if (usable)
            out += value;
        else
            out += '\0';
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : value) {
        if (IsUnreserved(c)) {
            out += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
}

CCoreText ListHeadersProblem(const std::vector<CHeaderLine>& headers) {
    return Problem(headers, true);
}

CCoreText MergedListHeadersProblem(const std::vector<CHeaderLine>& headers) {
    return Problem(headers, false);
}
