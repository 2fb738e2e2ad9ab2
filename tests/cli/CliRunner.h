// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// What one run of tavrolin-cli gave.
struct CCliResult {
    int ExitCode = -1;  // -1: did not exit normally
    std::string Out;
    std::string Err;
};

// Runs the built tavrolin-cli with args in folder, stdin from /dev/null, and collects its
// output.
CCliResult RunCli(const std::vector<std::string>& args, const std::string& folder);
