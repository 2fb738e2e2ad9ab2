// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ProjectTrust.h"

#include "platform/FolderCheck.h"
#include "platform/ProfileFile.h"
#include "platform/TextHash.h"
#include "platform/UserPaths.h"

namespace {

const char kSection[] = "Confirmed Projects";

// Profile keys are matched without regard to case and may hold no '=', while paths may hold
// anything: the key is a hash of the project's real path and the reach. Its value names the
// project, for a person reading the file.
std::string ReachKey(const std::string& realProject, const CProjectReach& reach) {
    std::string text = realProject;
    text += '\0';
    text += reach.What;
    text += '\0';
    text += reach.Target;
    return Sha256Hex(text);
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

}  // namespace

bool CProjectTrust::IsConfirmed(const std::string& projectPath, const CProjectReach& reach) const {
    return Unconfirmed(projectPath, {reach}).empty();
}

std::vector<CProjectReach> CProjectTrust::Unconfirmed(
    const std::string& projectPath, const std::vector<CProjectReach>& reaches) const {
    const std::string real = RealPathOf(projectPath);
    const CProfileFile settings(SettingsFile);
    std::vector<CProjectReach> open;
    for (const CProjectReach& reach : reaches) {
        const std::string key = real.empty() || SettingsFile.empty() ? "" : ReachKey(real, reach);
        if (key.empty() || settings.GetString(kSection, key, "").empty())
            open.push_back(reach);
    }
    return open;
}

bool CProjectTrust::Confirm(const std::string& projectPath,
                            const std::vector<CProjectReach>& reaches) const {
    const std::vector<CProjectReach> fresh = Unconfirmed(projectPath, reaches);
    if (fresh.empty())
        return true;
    const std::string real = RealPathOf(projectPath);
    if (real.empty() || SettingsFile.empty())
        return false;
    EnsureParentDirectory(SettingsFile);
    CProfileFile settings(SettingsFile);
    bool stored = true;
    for (const CProjectReach& reach : fresh) {
        const std::string key = ReachKey(real, reach);
        stored = stored && !key.empty() && settings.SetString(kSection, key, OneLine(real));
    }
    return stored && settings.Save();
}

std::string ReachListing(const std::vector<CProjectReach>& reaches) {
    std::string listing;
    for (const CProjectReach& reach : reaches) {
        if (!listing.empty())
            listing += '\n';
        listing += "  " + reach.What + ": " + reach.Target;
    }
    return listing;
}
