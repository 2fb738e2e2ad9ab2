// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/Placeholders.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Position of the "]]" that closes the placeholder opened at start, or npos when a "[" comes
// first or the text ends.
std::size_t FindPlaceholderEnd(std::string_view text, std::size_t start) {
    const std::size_t n = text.size();
    for (std::size_t k = start + 2; k < n; ++k) {
        if (text[k] == '[')
            return std::string::npos;
        if (text[k] == ']' && k + 1 < n && text[k + 1] == ']')
            return k;
    }
    return std::string::npos;
}

int FindField(std::string_view name, const std::vector<std::string>& fieldNames) {
    for (std::size_t j = 0; j < fieldNames.size(); ++j)
        if (fieldNames[j] == name)
            return static_cast<int>(j);
    return -1;
}

}  // namespace

std::string ReplacePlaceholders(const std::string& text, const std::vector<std::string>& fieldNames,
                                const CRecordValues& record) {
    const std::string_view body(text);
    std::string result;
    // Room for the values, which are usually longer than their placeholders.
    result.reserve(text.size() + text.size() / 4);
    const std::size_t n = body.size();
    std::size_t p = 0;
    while (p < n) {
        if (body[p] != '[') {
            // Plain text up to the next bracket goes out as it is.
            const void* bracket = std::memchr(body.data() + p, '[', n - p);
            const std::size_t next =
                bracket ? static_cast<std::size_t>(static_cast<const char*>(bracket) - body.data())
                        : n;
            result.append(body.data() + p, next - p);
            p = next;
            continue;
        }
        if (p + 1 < n && body[p + 1] == '[') {
            const std::size_t end = FindPlaceholderEnd(body, p);
            if (end != std::string::npos) {
                const int column = FindField(body.substr(p + 2, end - (p + 2)), fieldNames);
                if (column >= 0) {
                    result += record.Value(column);
                    p = end + 2;
                    continue;
                }
            }
        }
        // Not a placeholder: this character goes out as typed; the next one may start one.
        result += body[p];
        ++p;
    }
    return result;
}

namespace {

// Calls found(name, known) for every "[[name]]" of text, by the merge's own rule.
template <class Found>
void ForEachPlaceholder(const std::string& text, const std::vector<std::string>& fieldNames,
                        Found&& found) {
    const std::string_view body(text);
    for (std::size_t p = body.find("[["); p != std::string_view::npos; p = body.find("[[", p)) {
        const std::size_t end = FindPlaceholderEnd(body, p);
        if (end == std::string::npos) {
            ++p;
            continue;
        }
        const std::string_view name = body.substr(p + 2, end - (p + 2));
        found(name, FindField(name, fieldNames) >= 0);
        p = end + 2;
    }
}

}  // namespace

bool NamesAField(const std::string& text, const std::vector<std::string>& fieldNames) {
    bool any = false;
    ForEachPlaceholder(text, fieldNames, [&](std::string_view, bool known) { any = any || known; });
    return any;
}

std::vector<std::string> UnknownPlaceholders(const std::string& text,
                                             const std::vector<std::string>& fieldNames) {
    std::vector<std::string> unknown;
    ForEachPlaceholder(text, fieldNames, [&](std::string_view name, bool known) {
        if (!known && std::find(unknown.begin(), unknown.end(), name) == unknown.end())
            unknown.emplace_back(name);
    });
    return unknown;
}
