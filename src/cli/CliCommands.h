// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace CLI {
class App;
}

// Each adds its subcommands to app; a subcommand that runs sets exitCode.
// "new", "list" and "select".
void AddProjectCommands(CLI::App& app, int& exitCode);
// "config".
void AddConfigCommand(CLI::App& app, int& exitCode);
// "message".
void AddMessageCommand(CLI::App& app, int& exitCode);
// "trust".
void AddTrustCommand(CLI::App& app, int& exitCode);
