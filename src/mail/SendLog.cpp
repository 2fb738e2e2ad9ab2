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

void CSendLog::Write(const std::string& text) {
    if (!File)
        return;
    std::fwrite(text.data(), 1, text.size(), File);
    std::fflush(File);
}

void CSendLog::WriteStart(std::time_t now) {
    Write("\n" + std::string(51, '-') + "\n");
    Write("Start Send at " + CtimeText(now) + "\n");
}

void CSendLog::WriteAttempt(const std::string& address, int index, int status) {
    Write(address + "\tIndex=" + std::to_string(index) + "\tStatus=" + std::to_string(status) +
          "\n");
}

void CSendLog::WriteComplete(std::time_t now) {
    if (!File)
        return;
    Write("Send Complete at " + CtimeText(now) + "\n\n");
    std::fclose(File);
    File = nullptr;
}

std::string CtimeText(std::time_t t) {
    char text[64] = {};
    if (!ctime_r(&t, text))
        return "\n";
    return text;
}
