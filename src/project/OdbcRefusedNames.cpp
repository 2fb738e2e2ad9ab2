// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/OdbcRefusedNames.h"

#include <string_view>
#include <vector>

namespace {

struct CRefusedName {
    std::string_view Name;
    bool Prefix = false;  // also the start of longer names: dblink_connect, pg_ls_waldir, ...
};

constexpr CRefusedName kRefusedNames[] = {
    // SQLite: a library loaded; a pointer to native code handed over.
    {"load_extension"},
    {"fts3_tokenizer"},
    // MySQL and MariaDB: the server's files read and written; UDFs that run commands.
    {"load_file"},
    {"outfile"},
    {"dumpfile"},
    {"sys_exec"},
    {"sys_eval"},
    // PostgreSQL: the server's files, other servers, queries given as text.
    {"pg_read_file"},
    {"pg_read_binary_file"},
    {"pg_stat_file"},
    {"pg_ls_", true},
    {"pg_file_", true},
    {"lo_import"},
    {"lo_export"},
    {"dblink", true},
    {"query_to_xml", true},
    {"ts_stat"},
};

// Lower case; with confusables, also the letters whose case mappings land in ASCII (İ, ı, ſ
// and the Kelvin sign) as that ASCII letter, since some databases fold them so in names.
std::string Folded(const std::string& sql, bool confusables) {
    std::string folded;
    folded.reserve(sql.size());
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const std::string_view rest = std::string_view(sql).substr(i);
        if (confusables && (rest.starts_with("\xC4\xB0") || rest.starts_with("\xC4\xB1"))) {
            folded += 'i';
            ++i;
        } else if (confusables && rest.starts_with("\xC5\xBF")) {
            folded += 's';
            ++i;
        } else if (confusables && rest.starts_with("\xE2\x84\xAA")) {
            folded += 'k';
            i += 2;
        } else {
            const char c = sql[i];
            folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return folded;
}

// sql without its -- and /* */ comments (a -- comment runs to its line's end, which stays):
// read as SQL when quotesCount (a comment mark inside quotes is text), else wherever the marks
// stand.
std::string WithoutComments(const std::string& sql, bool quotesCount) {
    std::string kept;
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            kept += c;
            // A doubled quote closes and opens again: the same text either way.
            if (c == quote)
                quote = 0;
            continue;
        }
        if (sql.compare(i, 2, "--") == 0) {
            const std::size_t end = sql.find('\n', i);
            if (end == std::string::npos)
                break;
            i = end - 1;
        } else if (sql.compare(i, 2, "/*") == 0) {
            const std::size_t end = sql.find("*/", i + 2);
            if (end == std::string::npos)
                break;
            i = end + 1;
        } else {
            if (quotesCount && (c == '\'' || c == '"' || c == '`' || c == '['))
                quote = c == '[' ? ']' : c;
            kept += c;
        }
    }
    return kept;
}

// The characters of a name in every database Tavrolin knows. Others, non-ASCII ones
// included, are taken to end one: where a database reads on, it reads a longer name.
bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Whether text holds name as a word of its own, or as a word's start for a prefix. A digit
// before it does not join it, as a number may end there.
bool HoldsName(const std::string& text, const CRefusedName& name, std::string& word) {
    for (std::size_t at = text.find(name.Name); at != std::string::npos;
         at = text.find(name.Name, at + 1)) {
        const char before = at > 0 ? text[at - 1] : ' ';
        if (IsNameCharacter(before) && !(before >= '0' && before <= '9'))
            continue;
        std::size_t end = at + name.Name.size();
        if (!name.Prefix && end < text.size() && IsNameCharacter(text[end]))
            continue;
        while (end < text.size() && IsNameCharacter(text[end]))
            ++end;
        word = text.substr(at, end - at);
        return true;
    }
    return false;
}

}  // namespace

bool CallsNoRefusedFunction(const std::string& sql, std::string& why) {
    // Each way of reading it: a name any of them shows is refused.
    std::vector<std::string> readings;
    for (const bool confusables : {false, true}) {
        const std::string folded = Folded(sql, confusables);
        readings.push_back(WithoutComments(folded, true));
        readings.push_back(WithoutComments(folded, false));
        readings.push_back(folded);
    }
    for (const std::string& text : readings) {
        for (const char quote : {'\'', '"'}) {
            if (text.find(std::string("u&") + quote) != std::string::npos) {
                why = "its Query= holds a Unicode escape (U&" + std::string(1, quote) +
                      "), which Tavrolin does not take";
                return false;
            }
        }
        for (const CRefusedName& name : kRefusedNames) {
            std::string word;
            if (HoldsName(text, name, word)) {
                why = "its Query= uses " + word +
                      ", which Tavrolin does not run (it loads libraries, reaches files or "
                      "other servers, or runs queries given as text)";
                return false;
            }
        }
    }
    return true;
}
