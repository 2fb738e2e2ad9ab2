// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/OdbcSelectCheck.h"

#include <cctype>

namespace {

// How one kind of database splits SQL into code, quotes and comments. A statement must be one
// SELECT however it is read, since what one reading takes for a quote or a comment another
// may run: MySQL ends '\'' at the second quote, PostgreSQL nests /* /* */ */ and quotes with
// $$, MySQL runs /*! ... */ and comments with #.
struct CReading {
    enum class Backslash { Plain, InEStrings, Escapes } Backslashes = Backslash::Plain;
    bool HashComments = false;           // # to the line's end (MySQL)
    bool DashCommentNeedsBlank = false;  // -- starts a comment only before a blank (MySQL)
    bool VersionedCommentsRun = false;   // /*! ... */ and /*M! ... */ are code (MySQL)
    bool NestedComments = false;         // PostgreSQL
    bool DollarQuotes = false;           // $tag$ ... $tag$ (PostgreSQL)
};

constexpr CReading kReadings[] = {
    {},                                                                  // the standard
    {CReading::Backslash::Escapes, true, true, true, false, false},      // MySQL, MariaDB
    {CReading::Backslash::InEStrings, false, false, false, true, true},  // PostgreSQL
    {CReading::Backslash::Escapes, false, false, false, true, true},     // ... standard strings off
};

bool IsIdentifierCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The index after a PostgreSQL $tag$ ... $tag$ that begins at i, or i when none does.
std::size_t SkipDollarQuote(const std::string& sql, std::size_t i) {
    if (i > 0 && IsIdentifierCharacter(sql[i - 1]))
        return i;
    std::size_t end = i + 1;
    if (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end])))
        return i;  // $1 is a parameter
    while (end < sql.size() && sql[end] != '$' && IsIdentifierCharacter(sql[end]))
        ++end;
    if (end >= sql.size() || sql[end] != '$')
        return i;
    const std::string tag = sql.substr(i, end - i + 1);
    const std::size_t close = sql.find(tag, end + 1);
    return close == std::string::npos ? sql.size() : close + tag.size();
}

std::size_t SkipBlockComment(const std::string& sql, std::size_t i, const CReading& reading) {
    int depth = 0;
    for (std::size_t j = i; j + 1 < sql.size(); ++j) {
        if (sql.compare(j, 2, "/*") == 0 && (depth == 0 || reading.NestedComments)) {
            ++depth;
            ++j;
        } else if (sql.compare(j, 2, "*/") == 0) {
            if (--depth == 0)
                return j + 2;
            ++j;
        }
    }
    return sql.size();
}

// The index after the quoted stretch that begins at i with the character close ends.
std::size_t SkipQuote(const std::string& sql, std::size_t i, char close, bool escapes) {
    for (std::size_t j = i + 1; j < sql.size(); ++j) {
        if (escapes && sql[j] == '\\') {
            ++j;
            continue;
        }
        if (sql[j] != close)
            continue;
        // A doubled closing character inside stands for itself and does not close.
        if (j + 1 < sql.size() && sql[j + 1] == close && close != ']') {
            ++j;
            continue;
        }
        return j + 1;
    }
    return sql.size();
}

bool IsEStringStart(const std::string& sql, std::size_t i) {
    return i > 0 && (sql[i - 1] == 'e' || sql[i - 1] == 'E') &&
           (i < 2 || !IsIdentifierCharacter(sql[i - 2]));
}

// The index after the comment or quoted stretch that begins at i, or i when none does;
// sql.size() when it is never closed. comment tells which of the two it was.
std::size_t SkipQuotedOrComment(const std::string& sql, std::size_t i, const CReading& reading,
                                bool& comment) {
    const char c = sql[i];
    comment = true;
    if (c == '-' && sql.compare(i, 2, "--") == 0) {
        const char after = i + 2 < sql.size() ? sql[i + 2] : '\n';
        if (!reading.DashCommentNeedsBlank || std::isspace(static_cast<unsigned char>(after)) ||
            std::iscntrl(static_cast<unsigned char>(after))) {
            const std::size_t end = sql.find('\n', i);
            return end == std::string::npos ? sql.size() : end + 1;
        }
    }
    if (c == '#' && reading.HashComments) {
        const std::size_t end = sql.find('\n', i);
        return end == std::string::npos ? sql.size() : end + 1;
    }
    if (c == '/' && sql.compare(i, 2, "/*") == 0) {
        if (reading.VersionedCommentsRun &&
            (sql.compare(i, 3, "/*!") == 0 || sql.compare(i, 4, "/*M!") == 0))
            return i;
        return SkipBlockComment(sql, i, reading);
    }
    comment = false;
    if (c == '$' && reading.DollarQuotes)
        return SkipDollarQuote(sql, i);
    const char close = c == '\'' ? '\'' : c == '"' ? '"' : c == '`' ? '`' : c == '[' ? ']' : 0;
    if (!close)
        return i;
    const bool escapes = close != ']' && close != '`' &&
                         (reading.Backslashes == CReading::Backslash::Escapes ||
                          (reading.Backslashes == CReading::Backslash::InEStrings &&
                           close == '\'' && IsEStringStart(sql, i)));
    return SkipQuote(sql, i, close, escapes);
}

std::string FirstWord(const std::string& sql, const CReading& reading) {
    std::size_t i = 0;
    while (i < sql.size()) {
        bool comment = false;
        const std::size_t skipped = SkipQuotedOrComment(sql, i, reading, comment);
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

// After the first ';' outside quotes and comments only blanks and comments may follow.
bool EndsAtItsFirstSemicolon(const std::string& sql, const CReading& reading) {
    bool ended = false;
    for (std::size_t i = 0; i < sql.size();) {
        bool comment = false;
        const std::size_t skipped = SkipQuotedOrComment(sql, i, reading, comment);
        if (ended && !(skipped != i && comment) &&
            !std::isspace(static_cast<unsigned char>(sql[i])))
            return false;
        if (skipped != i) {
            i = skipped;
            continue;
        }
        ended = ended || sql[i] == ';';
        ++i;
    }
    return true;
}

}  // namespace

bool IsSingleSelect(const std::string& sql, std::string& why) {
    for (const CReading& reading : kReadings) {
        const std::string word = FirstWord(sql, reading);
        if (word != "SELECT" && word != "WITH") {
            why = "its Query= is no SELECT statement";
            return false;
        }
        if (!EndsAtItsFirstSemicolon(sql, reading)) {
            why = "its Query= holds more than one statement";
            return false;
        }
    }
    return true;
}
