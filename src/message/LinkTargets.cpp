// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/LinkTargets.h"

namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsHtmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// url lower case without tabs and line breaks, leading blanks and control bytes skipped: what a
// browser reads the scheme from.
std::string SchemeText(std::string_view url) {
    std::string text;
    text.reserve(url.size());
    for (char c : url) {
        if (c == '\t' || c == '\n' || c == '\r')
            continue;
        if (text.empty() && static_cast<unsigned char>(c) <= 0x20)
            continue;
        text += AsciiLower(c);
    }
    return text;
}

}  // namespace

std::optional<std::string> SchemeSettledBy(std::string_view start) {
    const std::string text = SchemeText(start);
    const std::size_t colon = text.find(':');
    const std::size_t path = text.find_first_of("/?#");
    // A colon after a slash, '?' or '#' is part of a relative address.
    if (path != std::string::npos && (colon == std::string::npos || path < colon))
        return std::string();
    if (colon == std::string::npos)
        return std::nullopt;
    return text.substr(0, colon);
}

bool IsSafeLinkTarget(std::string_view url) {
    const std::optional<std::string> scheme = SchemeSettledBy(url);
    // A target that never settles a scheme is relative.
    if (!scheme || scheme->empty())
        return true;
    for (std::string_view allowed : {"http", "https", "mailto", "tel", "cid"})
        if (*scheme == allowed)
            return true;
    return false;
}

bool IsScriptScheme(std::string_view scheme) {
    return scheme == "javascript" || scheme == "vbscript" || scheme == "data";
}

std::vector<std::string_view> SrcsetUrls(std::string_view srcset) {
    std::vector<std::string_view> urls;
    std::size_t i = 0;
    const std::size_t n = srcset.size();
    while (i < n) {
        while (i < n && (IsHtmlBlank(srcset[i]) || srcset[i] == ','))
            ++i;
        if (i == n)
            break;
        const std::size_t start = i;
        while (i < n && !IsHtmlBlank(srcset[i]))
            ++i;
        std::string_view url = srcset.substr(start, i - start);
        if (url.back() == ',') {
            // Commas that end the URL end the candidate; it has no descriptors.
            while (!url.empty() && url.back() == ',')
                url.remove_suffix(1);
            urls.push_back(url);
            continue;
        }
        urls.push_back(url);
        // The descriptors run to a comma outside parentheses.
        bool inParentheses = false;
        for (; i < n; ++i) {
            if (inParentheses) {
                inParentheses = srcset[i] != ')';
            } else if (srcset[i] == '(') {
                inParentheses = true;
            } else if (srcset[i] == ',') {
                ++i;
                break;
            }
        }
    }
    return urls;
}

std::optional<std::string_view> RefreshUrl(std::string_view content) {
    std::size_t i = 0;
    const std::size_t n = content.size();
    auto skipBlanks = [&] {
        while (i < n && IsHtmlBlank(content[i]))
            ++i;
    };
    skipBlanks();
    // The delay: digits and dots; without them there is no refresh at all.
    const std::size_t delay = i;
    while (i < n && ((content[i] >= '0' && content[i] <= '9') || content[i] == '.'))
        ++i;
    if (i == delay || i == n)
        return std::nullopt;
    if (content[i] != ';' && content[i] != ',' && !IsHtmlBlank(content[i]))
        return std::nullopt;
    skipBlanks();
    if (i < n && (content[i] == ';' || content[i] == ','))
        ++i;
    skipBlanks();
    if (i == n)
        return std::nullopt;
    // "url=" before the address may be left out.
    if (n - i >= 3 && AsciiLower(content[i]) == 'u' && AsciiLower(content[i + 1]) == 'r' &&
        AsciiLower(content[i + 2]) == 'l') {
        std::size_t k = i + 3;
        while (k < n && IsHtmlBlank(content[k]))
            ++k;
        if (k < n && content[k] == '=') {
            i = k + 1;
            skipBlanks();
        }
    }
    std::string_view url = content.substr(i);
    if (!url.empty() && (url.front() == '"' || url.front() == '\'')) {
        const char quote = url.front();
        url.remove_prefix(1);
        url = url.substr(0, url.find(quote));
    }
    return url;
}
