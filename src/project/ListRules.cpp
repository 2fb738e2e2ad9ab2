// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListRules.h"

#include "project/RecordStatus.h"

std::vector<std::string> SplitTabLine(std::string_view line) {
    std::vector<std::string> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        std::string_view piece = line.substr(
            start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (!piece.empty() && piece.front() == '"')
            piece.remove_prefix(1);
        if (!piece.empty() && piece.back() == '"')
            piece.remove_suffix(1);
        values.emplace_back(piece);
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    return values;
}

std::vector<std::string> SplitCommaLine(std::string_view line, bool endedByLineFeed) {
    std::vector<std::string> values;
    std::string current;
    bool quoted = false;
    bool skipNext = false;
    auto store = [&] {
        values.push_back(current);
        current.clear();
    };
    for (const char c : line) {
        if (skipNext) {
            skipNext = false;
        } else if (quoted) {
            if (c == '"') {
                store();
                quoted = false;
                skipNext = true;
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            store();
        } else {
            current += c;
        }
    }
    // The value in progress is stored when anything was appended since the last store. A
    // line feed counts as appended (and is dropped again) unless it was the skipped character.
    if (endedByLineFeed ? !skipNext : !current.empty())
        store();
    return values;
}

std::vector<std::string> SplitListLine(std::string_view line, int listType, bool endedByLineFeed) {
    switch (listType) {
        case ListTypeTab:
            return SplitTabLine(line);
        case ListTypeComma:
            return SplitCommaLine(line, endedByLineFeed);
        default:
            return {};
    }
}
