// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/Settings.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/ProfileFile.h"
#include "platform/UserPaths.h"

namespace {

constexpr char kSettingsSection[] = "Settings";
constexpr char kRecentSection[] = "Recent File List";

std::string RecentKey(int number) {
    return "File" + std::to_string(number);
}

// The security modes the mail code knows; any other text means "auto".
std::string KnownSecurity(std::string value) {
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<const char*, 4> kModes = {"none", "starttls", "tls", "auto"};
    for (const char* mode : kModes) {
        if (value == mode)
            return value;
    }
    return "auto";
}

// The mechanisms the mail code knows; any other text means "auto".
std::string KnownAuth(std::string value) {
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* mechanism : kSmtpAuthMechanisms) {
        if (value == mechanism)
            return value;
    }
    return "auto";
}

// Anything but "off" means "auto": a file edited by hand never turns pipelining off by mistake.
std::string KnownPipelining(std::string value) {
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return value == "off" ? value : "auto";
}

}  // namespace

bool IsOAuthMechanism(const std::string& mechanism) {
    return mechanism == "xoauth2" || mechanism == "oauthbearer";
}

void LoadSettings(const std::string& settingsFile, CSettings& settings) {
    const CProfileFile profile(settingsFile);
    const CSettings defaults;
    settings.RealName = profile.GetString(kSettingsSection, "RealName", defaults.RealName);
    settings.ReturnAddress =
        profile.GetString(kSettingsSection, "ReturnAddress", defaults.ReturnAddress);
    settings.SMTPServer = profile.GetString(kSettingsSection, "SMTPServer", defaults.SMTPServer);
    settings.Log = profile.GetInt(kSettingsSection, "Log", defaults.Log);
    settings.CurrentProjectIdx =
        profile.GetInt(kSettingsSection, "CurrentProjectIdx", defaults.CurrentProjectIdx);
    settings.CurrentProjectFile =
        profile.GetString(kSettingsSection, "CurrentProjectFile", defaults.CurrentProjectFile);
    settings.SMTPPort = profile.GetInt(kSettingsSection, "SMTPPort", defaults.SMTPPort);
    settings.SMTPSecurity =
        KnownSecurity(profile.GetString(kSettingsSection, "SMTPSecurity", defaults.SMTPSecurity));
    settings.SMTPUser = profile.GetString(kSettingsSection, "SMTPUser", defaults.SMTPUser);
    settings.SMTPPasswordCommand =
        profile.GetString(kSettingsSection, "SMTPPasswordCommand", defaults.SMTPPasswordCommand);
    settings.RateLimit = profile.GetInt(kSettingsSection, "RateLimit", defaults.RateLimit);
    settings.SMTPTrustedCertificate = profile.GetString(kSettingsSection, "SMTPTrustedCertificate",
                                                        defaults.SMTPTrustedCertificate);
    settings.SMTPCAFile = profile.GetString(kSettingsSection, "SMTPCAFile", defaults.SMTPCAFile);
    settings.SMTPAuth =
        KnownAuth(profile.GetString(kSettingsSection, "SMTPAuth", defaults.SMTPAuth));
    settings.SMTPConnections =
        std::clamp(profile.GetInt(kSettingsSection, "SMTPConnections", defaults.SMTPConnections), 1,
                   kMaxSmtpConnections);
    settings.Pipelining =
        KnownPipelining(profile.GetString(kSettingsSection, "Pipelining", defaults.Pipelining));
    settings.ArrowKeysSelect =
        profile.GetInt(kSettingsSection, "ArrowKeysSelect", defaults.ArrowKeysSelect) != 0 ? 1 : 0;
}

bool SaveSettings(const std::string& settingsFile, const CSettings& settings) {
    CProfileFile profile(settingsFile);
    // A value that cannot be stored keeps its old line; the others are still written.
    bool allStored = true;
    auto setString = [&](const char* key, const std::string& value) {
        allStored = profile.SetString(kSettingsSection, key, value) && allStored;
    };
    setString("RealName", settings.RealName);
    setString("ReturnAddress", settings.ReturnAddress);
    setString("SMTPServer", settings.SMTPServer);
    profile.SetInt(kSettingsSection, "Log", settings.Log);
    profile.SetInt(kSettingsSection, "CurrentProjectIdx", settings.CurrentProjectIdx);
    setString("CurrentProjectFile", settings.CurrentProjectFile);
    profile.SetInt(kSettingsSection, "SMTPPort", settings.SMTPPort);
    setString("SMTPSecurity", settings.SMTPSecurity);
    setString("SMTPUser", settings.SMTPUser);
    setString("SMTPPasswordCommand", settings.SMTPPasswordCommand);
    profile.SetInt(kSettingsSection, "RateLimit", settings.RateLimit);
    setString("SMTPTrustedCertificate", settings.SMTPTrustedCertificate);
    setString("SMTPCAFile", settings.SMTPCAFile);
    setString("SMTPAuth", settings.SMTPAuth);
    profile.SetInt(kSettingsSection, "SMTPConnections", settings.SMTPConnections);
    setString("Pipelining", settings.Pipelining);
    profile.SetInt(kSettingsSection, "ArrowKeysSelect", settings.ArrowKeysSelect);
    if (!EnsureParentDirectory(settingsFile))
        return false;
    return profile.Save() && allStored;
}

void CRecentFileList::Load(const std::string& settingsFile) {
    const CProfileFile profile(settingsFile);
    Entries.clear();
    for (int number = 1; number <= kSize; ++number) {
        std::string path = profile.GetString(kRecentSection, RecentKey(number), "");
        if (path.empty())
            break;
        Entries.push_back(std::move(path));
    }
}

bool CRecentFileList::Save(const std::string& settingsFile) const {
    CProfileFile profile(settingsFile);
    bool allStored = true;
    int number = 1;
    for (const std::string& path : Entries) {
        // A path that cannot be stored is left out rather than leaving a gap that would end
        // the list when it is read back.
        if (profile.SetString(kRecentSection, RecentKey(number), path))
            ++number;
        else
            allStored = false;
    }
    // Entries beyond the list go, so an old one does not come back at the next start.
    for (; number <= kSize; ++number)
        profile.DeleteKey(kRecentSection, RecentKey(number));
    if (!EnsureParentDirectory(settingsFile))
        return false;
    return profile.Save() && allStored;
}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty())
        return;
    const auto found = std::find(Entries.begin(), Entries.end(), path);
    if (found != Entries.end())
        Entries.erase(found);
    Entries.insert(Entries.begin(), path);
    if (Entries.size() > static_cast<size_t>(kSize))
        Entries.resize(kSize);
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= static_cast<int>(Entries.size()))
        return;
    Entries.erase(Entries.begin() + index);
}
