// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A program run by a test: stdin from /dev/null (so it never sees a terminal), stdout and
// stderr into files, the environment of the test with some variables set or removed.
class CChildProcess {
public:
    struct CEnd {
        int ExitCode = -1;  // -1 when it ended by a signal
        int Signal = 0;
    };

    CChildProcess() = default;
    ~CChildProcess();  // kills a child still running
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // environment: name -> value; an empty value removes the variable.
    bool Start(const std::vector<std::string>& argv,
               const std::map<std::string, std::string>& environment, const std::string& outPath,
               const std::string& errPath);
    void Signal(int signal) const;
    // nullopt when it is still running after timeout.
    std::optional<CEnd> Wait(std::chrono::milliseconds timeout);
    bool Running() const { return Pid > 0; }

private:
    pid_t Pid = -1;
};

// Polls condition every 20 ms until it holds or timeout passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// Runs the shell script with args to its end (at most 60 s), its output and errors going to
// dir/script.out; its exit code (-1 when it could not run or did not end), with that output in
// output.
int RunScriptToEnd(const std::string& script, const std::vector<std::string>& args,
                   const std::string& dir, std::string& output);
