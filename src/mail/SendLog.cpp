// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SendLog.h"

#include "platform/UserPaths.h"

CSendLog::~CSendLog() {
    if (File)
        std::fclose(File);
}

bool CSendLog::Open(const std::string& path) {
    if (File)
        return true;
    if (path.empty() || !EnsureParentDirectory(path))
        return false;
    File = std::fopen(path.c_str(), "a");
    return File != nullptr;
}

bool CSendLog::Write(const std::string& text) {
    if (!File)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), File) == text.size();
    return std::fflush(File) == 0 && written;
}

bool CSendLog::WriteStart(std::time_t now) {
    return Write("\n" + std::string(51, '-') + "\n" + "Start Send at " + CtimeText(now) + "\n");
}

bool CSendLog::WriteAttempt(const std::string& address, int index, int status) {
    return Write(address + "\tIndex=" + std::to_string(index) +
                 "\tStatus=" + std::to_string(status) + "\n");
}

bool CSendLog::WriteNotice(const std::string& text) {
    return Write("Notice: " + text + "\n");
}

bool CSendLog::WriteComplete(std::time_t now) {
    if (!File)
        return false;
    const bool written = Write("Send Complete at " + CtimeText(now) + "\n\n");
    const bool closed = std::fclose(File) == 0;
    File = nullptr;
    return written && closed;
}

std::string CtimeText(std::time_t t) {
    char text[64] = {};
    if (!ctime_r(&t, text))
        return "\n";
    return text;
}
