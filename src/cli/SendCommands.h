// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace CLI {
class App;
}

// Adds the "preview" and "send" subcommands. A subcommand that runs sets exitCode.
void AddSendCommands(CLI::App& app, int& exitCode);
