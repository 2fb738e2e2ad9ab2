// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <string_view>

CCommandLine ParseCommandLine(int argc, const char* const* argv) {
    CCommandLine commandLine;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Whatever follows "--" is a file name, even when it looks like an option.
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "--help")
            return {CCommandLine::Action::PrintHelp};
        if (argument == "--version")
            commandLine.Request = CCommandLine::Action::PrintVersion;
    }
    return commandLine;
}

// Laid out like tavrolin-cli's help, which CLI11 writes, so one reader checks both against
// the manual pages and shell completions.
std::string CommandLineHelp() {
    return "Tavrolin: one personal copy of a message to every selected record of a list.\n"
           "Usage: tavrolin [OPTIONS] [PROJECT.prj]\n"
           "\n"
           "Positionals:\n"
           "  PROJECT TEXT                The project file (.prj) to open; without one, the "
           "project used last, else the new-project wizard\n"
           "\n"
           "Options:\n"
           "  -h,--help                   Print this help message and exit\n"
           "  --version                   Display program version information and exit\n"
           "\n"
           "Qt's own options, such as -platform NAME or -style NAME, are passed on to Qt.\n"
           "The command line program is tavrolin-cli (see tavrolin-cli --help).\n";
}

std::string CommandLineVersion() {
    return "tavrolin " TAVROLIN_VERSION "\n";
}
