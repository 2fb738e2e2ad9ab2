// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/SecretStore.h"

// Runs a shell command and takes the first line of its standard output as the password. The output
// passes through a pipe: the child is spawned with the write end as its stdout, the parent reads
// to the end of the stream, then collects the exit status, and only a status of 0 lets the text be
// used. On failure the function returns false with a message in error and password left empty.
extern char** environ;

namespace {

// The command's output may hold the password: it is overwritten before it is freed.
void WipeString(std::string& text) {
    // Writing through a volatile pointer keeps the compiler from dropping the zeroing as dead
    // stores to a string about to be freed.
    volatile char* bytes = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i] = 0;
    text.clear();
}

}  // namespace

bool RunPasswordCommand(const std::string& command, std::string& password, CCoreText& error) {
    password.clear();
    error = {};
    if (command.empty()) {
        error = CCoreText(TextId::NoPasswordCommand);
        return false;
    }
    int output[2];
    // Close-on-exec keeps both pipe ends out of the new program; the copy that dup2 makes on
    // stdout does not carry the flag and stays open.
    if (pipe2(output, O_CLOEXEC) != 0) {
        error = CCoreText(TextId::PasswordCommandNotStarted, std::strerror(errno));
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t child = 0;
    const int spawnError =
        posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading, or read would never report the end of
    // the stream, even after the command has exited.
    close(output[1]);
    if (spawnError != 0) {
        close(output[0]);
        error = CCoreText(TextId::PasswordCommandNotStarted, std::strerror(spawnError));
        return false;
    }

    // The whole output is read, so the command never blocks on a full pipe.
    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    std::memset(buffer, 0, sizeof buffer);
    close(output[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            WipeString(text);
            error = CCoreText(TextId::PasswordCommandNotWaited);
            return false;
        }
    }
    // WEXITSTATUS is meaningful only after a normal exit, so WIFEXITED is tested first; a command
    // ended by a signal is reported by its signal number.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        WipeString(text);
        error = WIFEXITED(status)
                    ? CCoreText(TextId::PasswordCommandExitStatus, WEXITSTATUS(status))
                    : CCoreText(TextId::PasswordCommandSignal, WTERMSIG(status));
        return false;
    }

    // With no newline, find gives npos and substr takes the whole text. For "abc\r\nmore" the line
    // is "abc\r", and the step below leaves "abc".
    const auto lineEnd = text.find('\n');
    password = text.substr(0, lineEnd);
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    WipeString(text);
    if (password.empty()) {
        error = CCoreText(TextId::PasswordCommandNoPassword);
        return false;
    }
    return true;
}
