// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "support/TestFrontEnd.h"

// A project folder for tavrolin-cli send: list, message, status file, project file and a
// settings file, all in a temporary folder; the CLI runs with its config and state folders
// inside it too, and without a desktop session.
class CSendProject {
public:
    struct CRecord {
        std::string First, Email;
    };

    CTempDir Dir;
    std::string ProjectPath;
    std::string SettingsPath;
    std::map<std::string, std::string> Settings = {
        {"RealName", "Ann Sender"},
        {"ReturnAddress", "ann.sender@example.com"},
        {"SMTPServer", "localhost"},
        {"SMTPSecurity", "none"},
        {"Log", "1"},
    };
    std::map<std::string, std::string> Environment;

    // Every record starts selected.
    void Write(const std::vector<CRecord>& records, const std::string& subject,
               const std::string& body, const std::string& attachment = "", int lastIndexSent = 0);
    void WriteSettings();
    // The status file as a run that sent the first count records leaves it.
    void MarkSent(int count);

    struct CRun {
        int ExitCode = -1;
        int Signal = 0;
        std::string Out, Err;
    };
    // Runs tavrolin-cli with --settings and these arguments to its end.
    CRun Run(const std::vector<std::string>& args,
             std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Starts it without waiting; outputs go to run.out / run.err.
    bool Start(CChildProcess& process, const std::vector<std::string>& args);
    CRun Finish(CChildProcess& process, std::chrono::milliseconds timeout);

    std::vector<int> Statuses(int count) const;  // from the status file on disk
    int LastIndexSent() const;                   // from the project file on disk
    std::string SendLog() const;

private:
    std::map<std::string, std::string> ChildEnvironment() const;
    std::vector<std::string> Argv(const std::vector<std::string>& args) const;
};
