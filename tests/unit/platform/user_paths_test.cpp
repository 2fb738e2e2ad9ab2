// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ScopedEnv.h"
#include "support/TestFrontEnd.h"

namespace {

TEST(UserPathsTest, XdgFoldersUsedOnlyWhenAbsolute) {
    CScopedEnv home("HOME", "/home/ann");
    struct Case {
        const char* Config;  // nullptr: unset
        const char* State;
        const char* SettingsPath;
        const char* LogPath;
    };
    const Case cases[] = {
        {"/xdg/config", "/xdg/state", "/xdg/config/tavrolin/tavrolin.ini",
         "/xdg/state/tavrolin/tavrolin.log"},
        {nullptr, nullptr, "/home/ann/.config/tavrolin/tavrolin.ini",
         "/home/ann/.local/state/tavrolin/tavrolin.log"},
        {"", "", "/home/ann/.config/tavrolin/tavrolin.ini",
         "/home/ann/.local/state/tavrolin/tavrolin.log"},
        {"relative/config", "state", "/home/ann/.config/tavrolin/tavrolin.ini",
         "/home/ann/.local/state/tavrolin/tavrolin.log"},
    };
    for (const Case& c : cases) {
        CScopedEnv config("XDG_CONFIG_HOME", c.Config);
        CScopedEnv state("XDG_STATE_HOME", c.State);
        EXPECT_EQ(SettingsFilePath(), c.SettingsPath);
        EXPECT_EQ(SendLogPath(), c.LogPath);
    }
}

TEST(UserPathsTest, SettingsOverrideWins) {
    CScopedEnv config("XDG_CONFIG_HOME", "/xdg/config");
    SetSettingsFilePath("/tmp/other.ini");
    EXPECT_EQ(SettingsFilePath(), "/tmp/other.ini");
    SetSettingsFilePath("");
    EXPECT_EQ(SettingsFilePath(), "/xdg/config/tavrolin/tavrolin.ini");
}

// Found through the program's own place (the build tree's share/), never the source tree; the
// German pages come along in de/.
TEST(UserPathsTest, HelpDirectoryIsAnExistingFolderOutsideTheSources) {
    const std::string help = HelpDirectory();
    EXPECT_TRUE(std::filesystem::is_directory(help)) << help;
    EXPECT_TRUE(std::filesystem::exists(help + "/index.html")) << help;
    EXPECT_TRUE(std::filesystem::exists(help + "/de/index.html")) << help;
    EXPECT_NE(help.rfind(TAVROLIN_SOURCE_DIR "/res", 0), 0u) << help;
}

TEST(UserPathsTest, EnsureParentDirectoryMakesPrivateFolders) {
    CTempDir dir;
    const std::string file = dir.File("a/b/c/tavrolin.ini");
    ASSERT_TRUE(EnsureParentDirectory(file));
    for (const char* folder : {"a", "a/b", "a/b/c"}) {
        struct stat st {};
        ASSERT_EQ(stat(dir.File(folder).c_str(), &st), 0) << folder;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700) << folder;
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(EnsureParentDirectory(file)) << "existing folders are fine";
    EXPECT_TRUE(EnsureParentDirectory("relative-file.ini"));
}

TEST(UserPathsTest, EnsureParentDirectoryFailsBelowAFile) {
    CTempDir dir;
    dir.Write("plain", "not a folder");
    EXPECT_FALSE(EnsureParentDirectory(dir.File("plain/sub/tavrolin.ini")));
}

}  // namespace
