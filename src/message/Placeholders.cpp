// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/Placeholders.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the placeholder opened at start ends, or npos.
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

inline int FindField(std::string_view name, const std::vector<std::string>& fieldNames) {
    for (std::size_t j = 0; j < fieldNames.size(); ++j)
        if (fieldNames[j] == name)
            return static_cast<int>(j);
    return -1;
}

}  // namespace

CSplitText::CSplitText(std::string_view body, const std::vector<std::string>& fieldNames) {
    Literal.reserve(body.size());
    const std::size_t n = body.size();
    std::size_t p = 0;
    while (p < n) {
        if (body[p] != '[') {
            // Plain text up to the next bracket is kept as it is.
            const void* bracket = std::memchr(body.data() + p, '[', n - p);
            const std::size_t next =
                bracket ? static_cast<std::size_t>(static_cast<const char*>(bracket) - body.data())
                        : n;
            Literal.append(body.data() + p, next - p);
            p = next;
            continue;
        }
        if (p + 1 < n && body[p + 1] == '[') {
            const std::size_t end = FindPlaceholderEnd(body, p);
            if (end != std::string::npos) {
                const int column = FindField(body.substr(p + 2, end - (p + 2)), fieldNames);
                if (column >= 0) {
                    Fields.push_back({Literal.size(), column});
                    p = end + 2;
                    continue;
                }
            }
        }
        // Not a placeholder: this character stays as typed; the next one may start one.
        Literal += body[p];
        ++p;
    }
}

void CSplitText::AppendMerged(const CRecordValues& record, std::string& out,
                              ValueWriter writeValue) const {
    std::size_t from = 0;
    for (const CField& field : Fields) {
        out.append(Literal, from, field.LiteralEnd - from);
        from = field.LiteralEnd;
        const std::string& value = record.Value(field.Column);
        if (writeValue)
            writeValue(value, out);
        else
            out += value;
    }
    out.append(Literal, from, std::string::npos);
}

std::string CSplitText::Merged(const CRecordValues& record, ValueWriter writeValue) const {
    std::string out;
    // Room for the values, which are usually longer than their placeholders.
    out.reserve(Literal.size() + Literal.size() / 4 + 16 * Fields.size());
    AppendMerged(record, out, writeValue);
    return out;
}

std::string CSplitText::Merged(const CRecordValues& record,
                               std::vector<CValueSpan>& valueSpans) const {
    std::string out;
    valueSpans.clear();
    std::size_t from = 0;
    for (const CField& field : Fields) {
        out.append(Literal, from, field.LiteralEnd - from);
        from = field.LiteralEnd;
        const std::size_t begin = out.size();
        out += record.Value(field.Column);
        valueSpans.push_back({begin, out.size()});
    }
    out.append(Literal, from, std::string::npos);
    return out;
}

std::size_t PlaceholderEnd(std::string_view text, std::size_t start) {
    return FindPlaceholderEnd(text, start);
}

std::string ReplacePlaceholders(const std::string& text, const std::vector<std::string>& fieldNames,
                                const CRecordValues& record) {
    return CSplitText(text, fieldNames).Merged(record);
}

std::string ReplacePlaceholders(const std::string& text, const std::vector<std::string>& fieldNames,
                                const CRecordValues& record, ValueWriter writeValue) {
    return CSplitText(text, fieldNames).Merged(record, writeValue);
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
