// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string& SettingsOverride() {
    static std::string path;
    return path;
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

// $variable when it names an absolute folder, else fallback below the home folder.
std::string BaseDirectory(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    std::string home = HomeDirectory();
    if (home.empty() || home.back() != '/')
        home += '/';
    return home + fallback;
}

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

std::string ExecutableDirectory() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return exe.parent_path().string();
}

}  // namespace

std::string SettingsFilePath() {
    if (!SettingsOverride().empty())
        return SettingsOverride();
    return BaseDirectory("XDG_CONFIG_HOME", ".config") + "/tavrolin/tavrolin.ini";
}

std::string SendLogPath() {
    return BaseDirectory("XDG_STATE_HOME", ".local/state") + "/tavrolin/tavrolin.log";
}

std::string HelpDirectory() {
    const std::string installed = TAVROLIN_DATA_DIR "/help";
    if (IsDirectory(installed))
        return installed;
    // A program installed under another prefix, or one run from a developer's build tree,
    // where the pages are copied to share/ at the top of the tree.
    if (const std::string exeDir = ExecutableDirectory(); !exeDir.empty()) {
        for (const char* relative : {
                 "/../share/tavrolin/help",
#ifdef TAVROLIN_BUILD_TREE_LOOKUPS
                 "/../../share/tavrolin/help",
#endif
             }) {
            const std::string besideProgram = exeDir + relative;
            if (IsDirectory(besideProgram))
                return std::filesystem::path(besideProgram).lexically_normal().string();
        }
    }
    return installed;
}

void SetSettingsFilePath(const std::string& path) {
    SettingsOverride() = path;
}

bool EnsureParentDirectory(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    const std::string folder = path.substr(0, slash);
    // Each missing level is made in turn, private to the user: these are our own folders.
    for (size_t next = folder.find('/', 1);; next = folder.find('/', next + 1)) {
        const std::string level = folder.substr(0, next);
        if (!level.empty() && !IsDirectory(level) && mkdir(level.c_str(), 0700) != 0 &&
            errno != EEXIST)
            return false;
        if (next == std::string::npos)
            break;
    }
    return IsDirectory(folder);
}
