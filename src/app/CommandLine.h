// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// What the desktop program is asked to do by its command line. Read before the QApplication
// exists, so --help and --version answer without a display; every other argument is left
// for Qt and the program.
struct CCommandLine {
    enum class Action { Run, PrintHelp, PrintVersion };
    Action Request = Action::Run;
};

CCommandLine ParseCommandLine(int argc, const char* const* argv);

// The texts printed for --help and --version.
std::string CommandLineHelp();
std::string CommandLineVersion();
