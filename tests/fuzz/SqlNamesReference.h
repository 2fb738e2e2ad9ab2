// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A plain reading of a query for the names a list's query must not use, written apart from
// the check it judges: the comments (-- to the line's end, /* to */) taken out, quotes
// respected, ASCII letters lowered, then the words (letters, digits, _ and $) looked at one by
// one. Whatever the check lets pass must show none of these here.
inline bool ReferenceFindsRefusedName(std::string_view sql) {
    std::string code;
    enum class In { Code, Quote, LineComment, BlockComment } in = In::Code;
    char close = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
        switch (in) {
            case In::Code:
                if (c == '-' && next == '-') {
                    in = In::LineComment;
                    ++i;
                } else if (c == '/' && next == '*') {
                    in = In::BlockComment;
                    ++i;
                } else {
                    if (c == '\'' || c == '"' || c == '`' || c == '[') {
                        in = In::Quote;
                        close = c == '[' ? ']' : c;
                    }
                    code += c;
                }
                break;
            case In::Quote:
                code += c;
                if (c == close)
                    in = In::Code;
                break;
            case In::LineComment:
                if (c == '\n') {
                    in = In::Code;
                    code += c;
                }
                break;
            case In::BlockComment:
                if (c == '*' && next == '/') {
                    in = In::Code;
                    ++i;
                }
                break;
        }
    }

    std::vector<std::string> words(1);
    for (const char c : code) {
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
        const bool part = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') ||
                          lower == '_' || lower == '$';
        if (part)
            words.back() += lower;
        else if (!words.back().empty())
            words.emplace_back();
    }
    static const std::vector<std::string_view> kNames = {
        "load_extension", "load_file", "pg_read_file", "pg_read_binary_file",
        "pg_ls_dir",      "lo_import", "lo_export",    "dblink"};
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string& word = words[k];
        for (const std::string_view name : kNames)
            if (word == name)
                return true;
        if (word.starts_with("dblink_"))
            return true;
        if (word == "into" && k + 1 < words.size() &&
            (words[k + 1] == "outfile" || words[k + 1] == "dumpfile"))
            return true;
    }
    return false;
}
