// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// One thing a project reaches beyond its own folder: a file or folder outside it, a data
// source of the user's, or recipients that every mail goes to besides the record's own.
// A project folder may come from someone else, so each needs the user's yes.
struct CProjectReach {
    std::string What;    // how it is named to the user: "the list file", "Bcc", ...
    std::string Target;  // what it reaches: a path, a data source, addresses
    bool operator==(const CProjectReach&) const = default;
};

// The user's confirmations, kept in the settings file (section "Confirmed Projects"). Each is
// keyed by the project file's real path together with the reach, so a project saved by
// renaming a new file over it keeps them, and a project edited to reach something else asks
// again. Only the user's answers and the user's own saves confirm anything, never a project.
class CProjectTrust {
public:
    explicit CProjectTrust(std::string settingsFile) : SettingsFile(std::move(settingsFile)) {}

    bool IsConfirmed(const std::string& projectPath, const CProjectReach& reach) const;
    // The reaches of reaches not confirmed yet for the project, in their order.
    std::vector<CProjectReach> Unconfirmed(const std::string& projectPath,
                                           const std::vector<CProjectReach>& reaches) const;
    // False when the settings file cannot be written (the confirmations are then lost).
    [[nodiscard]] bool Confirm(const std::string& projectPath,
                               const std::vector<CProjectReach>& reaches) const;

    const std::string& File() const { return SettingsFile; }

private:
    std::string SettingsFile;
};

// "  the list file: /home/ann/contacts.csv", one reach a line.
std::string ReachListing(const std::vector<CProjectReach>& reaches);
