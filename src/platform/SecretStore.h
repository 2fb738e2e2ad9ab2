// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/CoreText.h"

// The SMTP password never lives in a file of ours. It comes from the desktop's secret
// service (libsecret) when one is running, or from a command the user names (for password
// managers), or is asked for when a run starts.
bool SecretServiceAvailable();
bool LookupSmtpPassword(const std::string& server, const std::string& user, std::string& password);
bool StoreSmtpPassword(const std::string& server, const std::string& user,
                       const std::string& password);
bool ClearSmtpPassword(const std::string& server, const std::string& user);
// The password of a database a list is read from, stored under the data source (its DSN
// name, or server/database) and the user name.
bool LookupListPassword(const std::string& source, const std::string& user, std::string& password);
// Runs command through the shell and takes its first output line as the password.
// False (with error set) when it fails or exits non-zero.
bool RunPasswordCommand(const std::string& command, std::string& password, CCoreText& error);
