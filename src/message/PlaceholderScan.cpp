// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/PlaceholderScan.h"

#include <algorithm>
#include <string_view>

#include "message/Placeholders.h"

namespace {

void AddUnknown(const std::string& text, const std::vector<std::string>& fieldNames,
                std::vector<std::string>& names) {
    for (const CPlaceholderSpan& span : FindPlaceholders(text, fieldNames))
        if (!span.Known && std::find(names.begin(), names.end(), span.Name) == names.end())
            names.push_back(span.Name);
}

}  // namespace

std::vector<CPlaceholderSpan> FindPlaceholders(const std::string& text,
                                               const std::vector<std::string>& fieldNames) {
    std::vector<CPlaceholderSpan> spans;
    const std::string_view view(text);
    std::size_t p = view.find("[[");
    while (p != std::string_view::npos) {
        const std::size_t end = PlaceholderEnd(view, p);
        if (end == std::string_view::npos) {
            // The merge looks again at the second "[".
            p = view.find("[[", p + 1);
            continue;
        }
        CPlaceholderSpan span;
        span.Start = p;
        span.Length = end + 2 - p;
        span.Name = text.substr(p + 2, end - (p + 2));
        span.Known = std::find(fieldNames.begin(), fieldNames.end(), span.Name) != fieldNames.end();
        spans.push_back(std::move(span));
        // No "[" lies inside the name, so the next placeholder starts after this one.
        p = view.find("[[", end + 2);
    }
    return spans;
}

std::vector<std::string> UnknownPlaceholders(const std::string& text,
                                             const std::vector<std::string>& fieldNames) {
    std::vector<std::string> names;
    AddUnknown(text, fieldNames, names);
    return names;
}

std::vector<std::string> UnknownPlaceholders(const CMessageTemplate& message) {
    std::vector<std::string> names;
    const CMessageOptions& options = message.Options;
    if (options.SubjectPlaceholders)
        AddUnknown(message.Subject, message.FieldNames, names);
    AddUnknown(message.Body, message.FieldNames, names);
    AddUnknown(message.Attachment, message.FieldNames, names);
    for (const std::string* list : {&options.Cc, &options.Bcc, &options.ReplyTo})
        AddUnknown(*list, message.FieldNames, names);
    for (const CHeaderLine& header : options.Headers)
        AddUnknown(header.Value, message.FieldNames, names);
    return names;
}

std::string PlaceholderList(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += ", ";
        text += "[[" + name + "]]";
    }
    return text;
}
