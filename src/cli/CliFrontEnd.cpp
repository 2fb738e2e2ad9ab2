// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliFrontEnd.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <iostream>
#include <utility>

#include "cli/CliSupport.h"

CCliFrontEnd::CCliFrontEnd(std::string settingsFile) : SettingsPath(std::move(settingsFile)) {
    LoadSettings(SettingsPath, Config);
}

void CCliFrontEnd::SetStatusText(const CCoreText& said) {
    const std::string text = EnglishText(said);
    LastStatusText = text;
    // The run's summary line closes it: its own "Complete" would say the same twice.
    if (!EchoStatus || text.empty() || said.Id == TextId::Complete)
        return;
    std::cout << text << '\n';
    // A run's progress lines come by the thousand: flushed a few times a second, not per line.
    const auto now = std::chrono::steady_clock::now();
    if (now - LastFlush >= std::chrono::milliseconds(200)) {
        std::cout.flush();
        LastFlush = now;
    }
}

bool CCliFrontEnd::CanAskOnTerminal() {
    return ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO);
}

MessageAnswer CCliFrontEnd::ShowMessage(const CCoreText& said, MessageStyle style) {
    const std::string text = EnglishText(said);
    if (style == MessageStyle::OkExclamation) {
        PrintError(text);
        return MessageAnswer::Ok;
    }
    if (GivenAnswer)
        return *GivenAnswer;
    if (!CanAskOnTerminal()) {
        Unanswered = true;
        return MessageAnswer::No;
    }
    while (true) {
        std::cerr << "tavrolin-cli: " << OneLine(text) << " [y/n] " << std::flush;
        std::string reply;
        if (!std::getline(std::cin, reply)) {
            std::cerr << '\n';
            Unanswered = true;
            return MessageAnswer::No;
        }
        const char first =
            reply.empty() ? '\0'
                          : static_cast<char>(std::tolower(static_cast<unsigned char>(reply[0])));
        if (first == 'y')
            return MessageAnswer::Yes;
        if (first == 'n')
            return MessageAnswer::No;
    }
}

bool CCliFrontEnd::AllowReach(const CCoreText& said) {
    const std::string reaches = EnglishText(said);
    if (AllowEvery) {
        std::cout << reaches << "\nAllowed." << std::endl;
        Allowed = true;
        return true;
    }
    // Not a question: --yes or a hasty keystroke would be too easy an answer to this one.
    std::cerr << "tavrolin-cli: " << reaches << "\ntavrolin-cli: not allowed: a project may use "
              << "only what lies in its folder unless you allow it, after looking at it, with: "
              << "tavrolin-cli trust " << (ProjectPath.empty() ? "PROJECT" : ProjectPath)
              << std::endl;
    return false;
}
