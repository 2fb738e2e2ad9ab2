// SPDX-License-Identifier: GPL-3.0-or-later
// A file's stamp is taken again without reading it when it cannot have changed: every way of
// changing it must still give the new stamp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/FileStamp.h"
#include "support/TestFrontEnd.h"

namespace {

// Puts the file's modification time back to what it was, as "touch -r" or a copy that keeps
// times would.
void RestoreModified(const std::string& path, const struct stat& before) {
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileStampTest, ChangesThatKeepSizeAndTimeAreStillSeen) {
    const struct {
        const char* Name;
        std::function<void(CTempDir&, const std::string&, const struct stat&)> Change;
    } changes[] = {
        {"rewritten in place",
         [](CTempDir& dir, const std::string& path, const struct stat& before) {
             dir.Write("list.txt", "B\n2\n");
             RestoreModified(path, before);
         }},
        {"replaced by a rename",
         [](CTempDir& dir, const std::string& path, const struct stat& before) {
             const std::string other = dir.Write("new.txt", "B\n2\n");
             RestoreModified(other, before);
             std::filesystem::rename(other, path);
         }},
    };
    for (const auto& change : changes) {
        CTempDir dir;
        const std::string path = dir.Write("list.txt", "A\n1\n");
        // Long enough unchanged for its stamp to be kept. That goes by the ctime, which only the
        // file system sets (utimensat gives it a new one), so the file really has to age.
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        CFileStamp first, again, changed;
        ASSERT_TRUE(StampFile(path, first));
        ASSERT_TRUE(StampFile(path, again));
        EXPECT_EQ(again, first) << change.Name;

        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        change.Change(dir, path, before);
        ASSERT_TRUE(StampFile(path, changed)) << change.Name;
        EXPECT_EQ(changed.Size, first.Size) << change.Name;
        EXPECT_EQ(changed.ModifiedNs, first.ModifiedNs) << change.Name;
        EXPECT_NE(changed.Sha256, first.Sha256) << change.Name;
    }
}

// A file changed just before it was hashed may change again within the same clock tick
// without a new ctime: its stamp is not kept.
TEST(FileStampTest, FreshlyWrittenFileIsHashedEveryTime) {
    CTempDir dir;
    const std::string path = dir.Write("list.txt", "A\n1\n");
    CFileStamp first, changed;
    ASSERT_TRUE(StampFile(path, first));
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    dir.Write("list.txt", "B\n2\n");
    RestoreModified(path, before);
    ASSERT_TRUE(StampFile(path, changed));
    EXPECT_NE(changed.Sha256, first.Sha256);
}

}  // namespace
