// SPDX-License-Identifier: GPL-3.0-or-later
// tavrolin-cli: the mail merge's project commands, settings and send run from the terminal.
#include <CLI/CLI.hpp>

#include <exception>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CliSupport.h"
#include "cli/SendCommands.h"
#include "platform/UserPaths.h"

namespace {

// Builds the command line parser, lets the Add functions register their commands on it and then
// parses. A command's work runs inside the parse, from its callback, and its result comes back
// through the one exitCode they all share. Run turns parse errors into messages, and main does the
// same for exceptions that escape Run.
const char kFooter[] =
    "Exit codes: 0 done, 1 bad usage or another error, 2 the project or its list cannot be\n"
    "opened.\n"
    "The send command documents its own codes (tavrolin-cli send --help).\n";

int Run(int argc, char** argv) {
    CLI::App app{"Tavrolin: one personal copy of a message to every selected record of a list.",
                 "tavrolin-cli"};
    app.footer(kFooter);
    // TAVROLIN_VERSION must be a string literal, as it is joined to the text before it at compile
    // time.
    app.set_version_flag("--version", "tavrolin-cli " TAVROLIN_VERSION);
    app.require_subcommand(1);
    // Lets --settings also follow the command's name. Subcommands inherit this when they are
    // created, so it is set before they are added.
    app.fallthrough();

    std::string settingsFile;
    app.add_option("--settings", settingsFile,
                   "Use this settings file instead of ~/.config/tavrolin/tavrolin.ini")
        ->type_name("FILE");
    // Runs before the callbacks of the subcommands, so a command already finds the chosen settings
    // file when it asks for its path.
    app.parse_complete_callback([&settingsFile] {
        if (!settingsFile.empty())
            SetSettingsFilePath(AbsolutePath(settingsFile));
    });

    int exitCode = kExitOk;
    AddProjectCommands(app, exitCode);
    AddConfigCommand(app, exitCode);
    AddMessageCommand(app, exitCode);
    AddSendCommands(app, exitCode);
    AddTrustCommand(app, exitCode);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests arrive as exceptions derived from ParseError, so they are
        // caught ahead of it; exit prints their text and gives 0.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports a misspelt command or option as a missing command; name what was
        // typed instead.
        const std::vector<std::string> rest = app.remaining();
        // With "snd a.ini" no subcommand matched and "snd" is left over, so it is named as an
        // unknown command.
        if (app.get_subcommands().empty() && !rest.empty()) {
            const char* kind = rest.front().starts_with("-") ? "option" : "command";
            PrintError(std::string("unknown ") + kind + " \"" + rest.front() +
                       "\" (see tavrolin-cli --help)");
            return kExitError;
        }
        PrintError(std::string(e.what()) + " (see tavrolin-cli --help)");
        return kExitError;
    }
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        PrintError(e.what());
    } catch (...) {
        PrintError("unexpected failure");
    }
    return kExitError;
}
