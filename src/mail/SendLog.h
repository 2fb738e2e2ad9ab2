// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

// The send log: every run with logging on appends a block of
//   "\n" + 51 hyphens + "\n"
//   "Start Send at <ctime text>\n"        (ctime's own line feed gives an empty line)
//   "Notice: <text>\n"                     what the connection said (mail unencrypted, ...)
//   "<address>\tIndex=<i>\tStatus=<n>\n"   one per delivery attempt
//   "Send Complete at <ctime text>\n\n"
// Lines end in a bare LF (no CR LF translation on Linux). Each line is flushed as it is
// written, so a run that dies keeps what it logged.
class CSendLog {
public:
    CSendLog() = default;
    ~CSendLog();
    CSendLog(const CSendLog&) = delete;
    CSendLog& operator=(const CSendLog&) = delete;

    // Opens path for appending, creating its folder. False when it cannot be opened.
    [[nodiscard]] bool Open(const std::string& path);
    bool IsOpen() const { return File != nullptr; }
    // Each write is false when the line did not reach the file.
    [[nodiscard]] bool WriteStart(std::time_t now);
    [[nodiscard]] bool WriteAttempt(const std::string& address, int index, int status);
    // "Notice: <text>", for what the connection found worth saying.
    [[nodiscard]] bool WriteNotice(const std::string& text);
    // Writes the closing line and closes the file.
    [[nodiscard]] bool WriteComplete(std::time_t now);

private:
    bool Write(const std::string& text);
    std::FILE* File = nullptr;
};

// The C library's ctime text for t in local time, line feed included (26 characters).
std::string CtimeText(std::time_t t);
