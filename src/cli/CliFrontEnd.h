// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "project/Settings.h"
#include "project/UserInterface.h"

// The terminal's stand-in for the status pane and the message boxes. Messages go to stderr
// as one line "tavrolin-cli: <text>". A Yes/No question takes the answer given by an option
// when there is one, else is asked on the terminal; without either it is answered No and
// marked unanswered, so the command can refuse to go on. The busy cursor is ignored.
class CCliFrontEnd : public IStatusText, public IUserPrompt {
public:
    // Loads the settings from settingsFile.
    explicit CCliFrontEnd(std::string settingsFile);

    // IStatusText
    void SetStatusText(const CCoreText& said) override;
    CSettings& Settings() { return Config; }

    // IUserPrompt
    MessageAnswer ShowMessage(const CCoreText& said, MessageStyle style) override;
    // Refused, saying how to allow it, unless the trust command set AllowEveryReach.
    bool AllowReach(const CCoreText& said) override;
    // The trust command: every reach the project asks about is allowed, and printed.
    void SetAllowEveryReach(bool allow) { AllowEvery = allow; }
    bool AllowedAny() const { return Allowed; }
    // The project the command works on, named in what it says.
    void SetProjectPath(const std::string& path) { ProjectPath = path; }

    // Pane texts are kept; printed to stdout as lines only when echo is on.
    void SetEchoStatus(bool echo) { EchoStatus = echo; }
    const std::string& LastStatus() const { return LastStatusText; }

    // The answer to every Yes/No question, as chosen by an option; nullopt: ask.
    void SetQuestionAnswer(std::optional<MessageAnswer> answer) { GivenAnswer = answer; }
    bool QuestionUnanswered() const { return Unanswered; }
    // Whether questions can be asked: stdin and stderr are terminals.
    static bool CanAskOnTerminal();

    const std::string& SettingsFile() const { return SettingsPath; }
    bool SaveSettingsFile() const { return SaveSettings(SettingsPath, Config); }

private:
    std::string SettingsPath;
    CSettings Config;
    std::string LastStatusText;
    bool EchoStatus = false;
    std::chrono::steady_clock::time_point LastFlush;
    std::optional<MessageAnswer> GivenAnswer;
    bool Unanswered = false;
    std::string ProjectPath;
    bool AllowEvery = false;
    bool Allowed = false;
};
