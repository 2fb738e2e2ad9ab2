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
    // gives defaultValue. "-1" reads as -1.
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    void SetString(const std::string& section, const std::string& key, const std::string& value);
    void SetInt(const std::string& section, const std::string& key, int value);
    bool HasSection(const std::string& section) const;

    // Writes the profile back atomically. False when it cannot be written.
    bool Save() const;
    const std::string& Path() const { return FilePath; }

private:
    std::string FilePath;
    std::vector<std::string> Lines;  // the file's lines without their line ends
};

// One-call forms, as the profile API offers them.
std::string GetProfileString(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& defaultValue);
int GetProfileInt(const std::string& file, const std::string& section, const std::string& key,
                  int defaultValue);
bool WriteProfileString(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& value);
