// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/OdbcSelectCheck.h"

#include <cctype>

namespace {

// The index after the comment or quoted stretch that begins at i, or i when none does;
// sql.size() when it is never closed.
std::size_t SkipQuotedOrComment(const std::string& sql, std::size_t i) {
    const char c = sql[i];
    if (c == '-' && sql.compare(i, 2, "--") == 0) {
        const std::size_t end = sql.find('\n', i);
        return end == std::string::npos ? sql.size() : end + 1;
    }
    if (c == '/' && sql.compare(i, 2, "/*") == 0) {
        const std::size_t end = sql.find("*/", i + 2);
        return end == std::string::npos ? sql.size() : end + 2;
    }
    const char close = c == '\'' ? '\'' : c == '"' ? '"' : c == '`' ? '`' : c == '[' ? ']' : 0;
    if (!close)
        return i;
    // A doubled closing character inside stands for itself and does not close.
    for (std::size_t j = i + 1; j < sql.size(); ++j) {
        if (sql[j] != close)
            continue;
        if (j + 1 < sql.size() && sql[j + 1] == close && close != ']') {
            ++j;
            continue;
        }
        return j + 1;
    }
    return sql.size();
}

std::string FirstWord(const std::string& sql) {
    std::size_t i = 0;
    while (i < sql.size()) {
        const std::size_t skipped = SkipQuotedOrComment(sql, i);
        if (skipped != i) {
            i = skipped;
        } else if (std::isspace(static_cast<unsigned char>(sql[i])) || sql[i] == '(') {
            ++i;
        } else {
            break;
        }
    }
    std::string word;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
    return word;
}

}  // namespace

bool IsSingleSelect(const std::string& sql, std::string& why) {
    const std::string word = FirstWord(sql);
    if (word != "SELECT" && word != "WITH") {
        why = "its Query= is no SELECT statement";
        return false;
    }
    // After the first ';' outside quotes and comments only blanks and comments may follow.
    bool ended = false;
    for (std::size_t i = 0; i < sql.size();) {
        const std::size_t skipped = SkipQuotedOrComment(sql, i);
        const bool comment = skipped != i && (sql[i] == '-' || sql[i] == '/');
        if (ended && !comment && !std::isspace(static_cast<unsigned char>(sql[i]))) {
            why = "its Query= holds more than one statement";
            return false;
        }
        if (skipped != i) {
            i = skipped;
            continue;
        }
        ended = ended || sql[i] == ';';
        ++i;
    }
    return true;
}
