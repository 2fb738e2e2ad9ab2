// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

// Starts programs with posix_spawn, polls for their end and signals them; RunScriptToEnd builds on
// that for shell scripts, while WaitUntil is a poll of its own. Pid ties the methods together:
// Start sets it, Wait puts it back to -1 once the child is reaped, and Signal, Wait and the
// destructor touch a process only while it is above 0. That guard matters because kill with 0 or
// -1 addresses whole sets of processes.
extern char** environ;

CChildProcess::~CChildProcess() {
    if (Pid > 0) {
        ::kill(Pid, SIGKILL);
        int status = 0;
        ::waitpid(Pid, &status, 0);
    }
}

bool CChildProcess::Start(const std::vector<std::string>& argv,
                          const std::map<std::string, std::string>& environment,
                          const std::string& outPath, const std::string& errPath) {
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        // Only the first '=' splits: "A=b=c" gives the name A and the value "b=c".
        const char* eq = std::strchr(*e, '=');
        if (eq)
            merged[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
    }
    for (const auto& [name, value] : environment) {
        if (value.empty())
            merged.erase(name);
        else
            merged[name] = value;
    }
    std::vector<std::string> envText;
    for (const auto& [name, value] : merged)
        envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    // Pointers are taken only once envText is complete, as a push_back may move the strings they
    // point into.
    for (auto& text : envText)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& a : args)
        argp.push_back(a.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // A fresh process group: signals meant for the child never reach the test.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    // posix_spawn does not search PATH, so argv[0] has to be a path. It returns an error number
    // rather than setting errno.
    const int rc = posix_spawn(&Pid, argp[0], &actions, &attributes, argp.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // After a failure Pid holds nothing dependable; -1 keeps Signal and the destructor off it.
    if (rc != 0)
        Pid = -1;
    return rc == 0;
}

void CChildProcess::Signal(int signal) const {
    if (Pid > 0)
        ::kill(Pid, signal);
}

std::optional<CChildProcess::CEnd> CChildProcess::Wait(std::chrono::milliseconds timeout) {
    if (Pid <= 0)
        return CEnd{};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(Pid, &status, WNOHANG);
        if (done == Pid) {
            // Once reaped, the number may be given to another process, so it is forgotten; a
            // further Wait returns a default CEnd at once.
            Pid = -1;
            CEnd end;
            if (WIFEXITED(status))
                end.ExitCode = WEXITSTATUS(status);
            if (WIFSIGNALED(status))
                end.Signal = WTERMSIG(status);
            return end;
        }
        // Checked after the poll, so a timeout of 0 still looks once.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so it runs at least once; a slow condition is not
    // cut short by the timeout.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int RunScriptToEnd(const std::string& script, const std::vector<std::string>& args,
                   const std::string& dir, std::string& output) {
    CChildProcess process;
    std::vector<std::string> argv{"/bin/bash", script};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string outPath = dir + "/script.out";
    if (!process.Start(argv, {}, outPath, outPath))
        return -1;
    // After 60 s this is nullopt and the result -1; the destructor of process then kills the
    // shell.
    const auto end = process.Wait(std::chrono::seconds(60));
    std::ifstream in(outPath, std::ios::binary);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return end ? end->ExitCode : -1;
}
