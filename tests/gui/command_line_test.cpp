// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using Action = CCommandLine::Action;

Action RequestFor(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tavrolin");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data()).Request;
}

}  // namespace

// Only --help and --version are answered before Qt starts; anything else, Qt's own options
// included, leaves the program to run.
TEST(CommandLineTest, AnswersHelpAndVersionAndLeavesEverythingElseToRun) {
    const struct {
        std::vector<std::string> Arguments;
        Action Expected;
    } cases[] = {
        {{}, Action::Run},
        {{"--help"}, Action::PrintHelp},
        {{"-h"}, Action::PrintHelp},
        {{"--version"}, Action::PrintVersion},
        {{"-platform", "offscreen", "--version"}, Action::PrintVersion},
        {{"--version", "--help"}, Action::PrintHelp},
        {{"-platform", "offscreen"}, Action::Run},
        {{"news.prj"}, Action::Run},
        {{"--helpful"}, Action::Run},
        {{"-help"}, Action::Run},
        // After "--" every word is a file name.
        {{"--", "--help"}, Action::Run},
        {{"--", "--version"}, Action::Run},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& argument : c.Arguments)
            shown += argument + " ";
        EXPECT_EQ(RequestFor(c.Arguments), c.Expected) << shown;
    }
}
