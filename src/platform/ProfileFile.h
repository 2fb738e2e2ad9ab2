// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// Profile (INI) files with the semantics of the classic profile API: sections and keys are
// found case-insensitively; a missing file, section or key gives the default; writing a key
// replaces its value in place or appends it at the end of its section, creating the section
// or the file when absent, and leaves every other line as it was. Saves go to a temporary
// file beside the target, which is then renamed over it.
class CProfileFile {
public:
    // Reads path; a missing or unreadable file is an empty profile.
    explicit CProfileFile(std::string path);

    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;
    // Leading white space, an optional sign and digits; no digits gives 0; a missing key
    // (or an empty value) gives defaultValue. "-1" reads as -1.
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    // False, with the profile unchanged, when the value holds a CR or LF: such a value
    // cannot be kept in one line.
    bool SetString(const std::string& section, const std::string& key, const std::string& value);
    void SetInt(const std::string& section, const std::string& key, int value);
    // Removes the key's line; nothing happens when there is none.
    void DeleteKey(const std::string& section, const std::string& key);
    bool HasSection(const std::string& section) const;

    // Writes the profile back atomically. False when it cannot be written.
    bool Save() const;
    const std::string& Path() const { return FilePath; }

private:
    struct Line {
        std::string Text;  // without its line end
        std::string End;   // "\n", "\r\n" or "" (last line without one)
    };

    // Index of the section's header line, or -1.
    int FindSection(const std::string& section) const;
    // Index of the key's line inside the section that starts at header, or -1.
    int FindKey(int header, const std::string& key) const;
    int SectionEnd(int header) const;  // index of the next section's header, or Lines.size()
    void InsertLine(int at, std::string text);

    std::string FilePath;
    std::vector<Line> Lines;
    std::string NewLineEnd = "\n";  // the file's own style, used for lines we add
};

// One-call forms, as the profile API offers them.
std::string GetProfileString(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& defaultValue);
int GetProfileInt(const std::string& file, const std::string& section, const std::string& key,
                  int defaultValue);
// False when the value holds a CR or LF, or the file cannot be written.
bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);
