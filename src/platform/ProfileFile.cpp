// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProfileFile.h"

#include <cctype>
#include <climits>
#include <fstream>
#include <string_view>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/FileContent.h"

namespace {

// Keeps an INI file as a list of lines, each with its own line end, so that a change touches only
// the lines concerned and the rest is written back as read. Lookups scan that list anew each time:
// first for the section header, then for the key between it and the next header. Edits change the
// list in memory and reach the disk only through Save. The free functions at the end load the file
// on every call, and the writing one also saves it.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// '\r' counts as a blank because a last line that ends in a lone '\r' keeps it in its text; '\n'
// cannot occur, as lines are split there.
constexpr std::string_view kBlanks = " \t\v\f\r";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative values, which bytes above 127 have
        // where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool HoldsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// "[name]" gives name; false for any other line.
bool ParseSectionHeader(std::string_view text, std::string_view& name) {
    text = Trim(text);
    if (text.empty() || text.front() != '[')
        return false;
    text.remove_prefix(1);
    const auto close = text.find(']');
    // A missing ']' is tolerated and text after it is ignored: "[ Main ] x" and "[Main" both give
    // "Main".
    name = Trim(close == std::string_view::npos ? text : text.substr(0, close));
    return true;
}

// "key = value" gives key and the text after '='; false for comments, blank lines, section
// headers and lines without '='.
bool ParseKeyLine(std::string_view text, std::string_view& key, std::string_view& rest,
                  size_t* valueStart = nullptr) {
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[')
        return false;
    // Searched in the untrimmed text, so that valueStart is an index into the line as the caller
    // holds it, indentation included.
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return false;
    key = Trim(text.substr(0, equals));
    if (key.empty())
        return false;
    rest = text.substr(equals + 1);
    if (valueStart) {
        // Keeps the spacing after '=' when a value follows it.
        size_t start = equals + 1;
        // In "key = old" the '=' is at 4 and the value starts at 6, so the blank between them
        // survives a rewrite. In "key=   " nothing follows, and the start stays right after the
        // '='.
        const auto firstValueChar = text.find_first_not_of(kBlanks, start);
        if (firstValueChar != std::string_view::npos)
            start = firstValueChar;
        *valueStart = start;
    }
    return true;
}

std::string_view Unquote(std::string_view value) {
    // The size test keeps a lone quote character from being taken as both the opening and the
    // closing one. Only one pair is removed.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// Reads like atoi but clamps to the range of int: "12abc" gives 12, and "99999999999" gives
// INT_MAX.
int ParseLeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && kBlanks.find(text[i]) != std::string_view::npos)
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps value far from overflowing long long however many digits follow. The
        // bound is one above INT_MAX so that the digits of INT_MIN, 2147483648, still pass before
        // the sign is applied.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

CProfileFile::CProfileFile(std::string path) : FilePath(std::move(path)) {
    std::string content;
    if (!ReadFileContent(FilePath, content))
        return;
    bool styleKnown = false;
    size_t start = 0;
    // Text that ends in a newline yields no extra empty line: "a\nb\n" gives two lines, and "a\nb"
    // gives two with the last End empty. Joining Text and End therefore restores the content
    // exactly.
    while (start < content.size()) {
        const auto newline = content.find('\n', start);
        Line line;
        if (newline == std::string::npos) {
            line.Text = content.substr(start);
            start = content.size();
        } else {
            line.Text = content.substr(start, newline - start);
            line.End = "\n";
            if (!line.Text.empty() && line.Text.back() == '\r') {
                line.Text.pop_back();
                line.End = "\r\n";
            }
            // The first line end found sets the style for added lines, even if later lines differ;
            // a file without one keeps the "\n" default.
            if (!styleKnown) {
                NewLineEnd = line.End;
                styleKnown = true;
            }
            start = newline + 1;
        }
        Lines.push_back(std::move(line));
    }
}

int CProfileFile::FindSection(const std::string& section) const {
    for (size_t i = 0; i < Lines.size(); ++i) {
        std::string_view text = Lines[i].Text;
        if (i == 0 && text.starts_with(kUtf8Mark))
            text.remove_prefix(kUtf8Mark.size());
        std::string_view name;
        if (ParseSectionHeader(text, name) && SameName(name, Trim(section)))
            return static_cast<int>(i);
    }
    return -1;
}

int CProfileFile::SectionEnd(int header) const {
    for (size_t i = static_cast<size_t>(header) + 1; i < Lines.size(); ++i) {
        std::string_view name;
        if (ParseSectionHeader(Lines[i].Text, name))
            return static_cast<int>(i);
    }
    return static_cast<int>(Lines.size());
}

// The header must be a valid index from FindSection. The first match wins when a key is repeated,
// so reading, replacing and deleting act on the same line.
int CProfileFile::FindKey(int header, const std::string& key) const {
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        std::string_view name, rest;
        if (ParseKeyLine(Lines[i].Text, name, rest) && SameName(name, Trim(key)))
            return i;
    }
    return -1;
}

std::string CProfileFile::GetString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
    const int header = FindSection(section);
    if (header < 0)
        return defaultValue;
    const int line = FindKey(header, key);
    if (line < 0)
        return defaultValue;
    std::string_view name, rest;
    ParseKeyLine(Lines[line].Text, name, rest);
    return std::string(Unquote(Trim(rest)));
}

int CProfileFile::GetInt(const std::string& section, const std::string& key,
                         int defaultValue) const {
    // The empty default stands for "missing", so a quoted empty value, key="", also ends up as
    // defaultValue.
    const std::string text = GetString(section, key, "");
    if (text.empty())
        return defaultValue;
    return ParseLeadingInt(text);
}

bool CProfileFile::HasSection(const std::string& section) const {
    return FindSection(section) >= 0;
}

void CProfileFile::InsertLine(int at, std::string text) {
    if (at >= static_cast<int>(Lines.size())) {
        // Appending at the end keeps whether the file ends with a line end.
        std::string end = NewLineEnd;
        // If the file ends in "b=2" without a line end, appending "c=3" gives "b=2" the file's
        // line end and leaves "c=3" without one.
        if (!Lines.empty() && Lines.back().End.empty()) {
            Lines.back().End = NewLineEnd;
            end.clear();
        }
        Lines.push_back(Line{std::move(text), std::move(end)});
        return;
    }
    Lines.insert(Lines.begin() + at, Line{std::move(text), NewLineEnd});
}

bool CProfileFile::SetString(const std::string& section, const std::string& key,
                             const std::string& value) {
    if (HoldsLineBreak(value) || HoldsLineBreak(key) || HoldsLineBreak(section))
        return false;
    const std::string_view keyName = Trim(key);
    const std::string_view sectionName = Trim(section);
    // Refuses names that would not read back as written: a leading ';' or '[' turns the line into
    // a comment or header, key "a=b" would be found as "a", and a ']' would cut the section name
    // short.
    if (keyName.empty() || keyName.front() == ';' || keyName.front() == '[' ||
        keyName.find('=') != std::string_view::npos ||
        sectionName.find(']') != std::string_view::npos)
        return false;

    int header = FindSection(section);
    if (header < 0) {
        // A blank line sets the new section apart, unless the file is empty or already ends in a
        // blank line.
        if (!Lines.empty() && !Trim(Lines.back().Text).empty())
            InsertLine(static_cast<int>(Lines.size()), "");
        InsertLine(static_cast<int>(Lines.size()), "[" + std::string(sectionName) + "]");
        InsertLine(static_cast<int>(Lines.size()), std::string(keyName) + "=" + value);
        return true;
    }

    const int line = FindKey(header, key);
    if (line >= 0) {
        std::string_view name, rest;
        size_t valueStart = 0;
        ParseKeyLine(Lines[line].Text, name, rest, &valueStart);
        // Everything up to the old value is kept, including the key's spelling; what followed,
        // such as quotes or trailing blanks, is replaced.
        Lines[line].Text = Lines[line].Text.substr(0, valueStart) + value;
        return true;
    }

    // The new key goes after the section's last key line rather than at SectionEnd, so blank lines
    // and comments before the next header stay below it. A section without keys gets it right
    // under its header.
    int lastKey = header;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        std::string_view name, rest;
        if (ParseKeyLine(Lines[i].Text, name, rest))
            lastKey = i;
    }
    InsertLine(lastKey + 1, std::string(keyName) + "=" + value);
    return true;
}

void CProfileFile::SetInt(const std::string& section, const std::string& key, int value) {
    SetString(section, key, std::to_string(value));
}

void CProfileFile::DeleteKey(const std::string& section, const std::string& key) {
    const int header = FindSection(section);
    if (header < 0)
        return;
    const int line = FindKey(header, key);
    if (line >= 0)
        Lines.erase(Lines.begin() + line);
}

bool CProfileFile::Save() const {
    std::string content;
    for (const Line& line : Lines) {
        content += line.Text;
        content += line.End;
    }
    return WriteFileAtomically(FilePath, content);
}

std::string GetProfileString(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& defaultValue) {
    return CProfileFile(file).GetString(section, key, defaultValue);
}

int GetProfileInt(const std::string& file, const std::string& section, const std::string& key,
                  int defaultValue) {
    return CProfileFile(file).GetInt(section, key, defaultValue);
}

bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value) {
    CProfileFile profile(file);
    // A refused name or value stops before Save, so the file is not written.
    return profile.SetString(section, key, value) && profile.Save();
}
