// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The per-user settings record, section "Settings" of the settings file. The first six keys
// keep their historical order; the mail keys follow them. No password is ever stored here.
struct CSettings {
    std::string RealName;
    std::string ReturnAddress;
    std::string SMTPServer;
    int Log = 0;
    int CurrentProjectIdx = -1;
    std::string CurrentProjectFile;
    int SMTPPort = 25;
    std::string SMTPSecurity = "auto";  // auto, none, starttls, tls
    std::string SMTPUser;
    std::string SMTPPasswordCommand;
    int RateLimit = 0;  // messages per minute, 0 = no limit
    // The SHA-256 fingerprint of a server certificate trusted although it cannot be verified.
    std::string SMTPTrustedCertificate;
    // A PEM file of CA certificates trusted beside the system's store (a private CA).
    std::string SMTPCAFile;
    // The login mechanism: auto (PLAIN, else LOGIN), plain, login, or the OAuth 2 ones
    // xoauth2 and oauthbearer, whose access token the password command prints each time.
    std::string SMTPAuth = "auto";
    // How many connections a send run opens to the server, each pipelined (1 to
    // kMaxSmtpConnections).
    int SMTPConnections = 1;
    // auto: pipelining (and CHUNKING) where the server offers it; off: every command waits for
    // the reply to the one before, for a server that offers more than it copes with.
    std::string Pipelining = "auto";
    // 1: Up, Down, Home, End and the page keys select or unselect each record they pass;
    // 0: they only move, and Space or a click selects.
    int ArrowKeysSelect = 1;
};

inline constexpr int kMaxSmtpConnections = 16;

// The login mechanisms SMTPAuth may name.
inline constexpr const char* kSmtpAuthMechanisms[] = {"auto", "plain", "login", "xoauth2",
                                                      "oauthbearer"};
// True for xoauth2 and oauthbearer: the secret is a short-lived access token, never stored.
bool IsOAuthMechanism(const std::string& mechanism);

// Reads every key of section "Settings"; missing keys give the defaults above.
void LoadSettings(const std::string& settingsFile, CSettings& settings);
// Writes every key, empty values included. Returns false when the file cannot be written.
[[nodiscard]] bool SaveSettings(const std::string& settingsFile, const CSettings& settings);

// Section "Recent File List": File1..File4, most recent first.
class CRecentFileList {
public:
    static constexpr int kSize = 4;

    void Load(const std::string& settingsFile);
    [[nodiscard]] bool Save(const std::string& settingsFile) const;
    // Moves path to the top (adding it when absent; the fourth entry drops out).
    void Add(const std::string& path);
    void Remove(int index);
    const std::vector<std::string>& Files() const { return Entries; }

private:
    std::vector<std::string> Entries;
};
