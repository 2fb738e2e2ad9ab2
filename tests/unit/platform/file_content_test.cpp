// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/FileContent.h"
#include "support/TestFrontEnd.h"

namespace {

// Every way a whole-file read can end, with what the content holds afterwards.
TEST(FileContentTest, ReadsRegularFilesAndNamesEveryOtherOutcome) {
    CTempDir dir;
    // The length is given because the bytes hold a NUL; without it the string would end after 9 of
    // its 15 bytes.
    const std::string bytes("line\r\nnul\0high\xff", 15);
    dir.Write("plain.txt", bytes);
    dir.Write("big.txt", std::string(101, 'x'));
    // Nothing opens the pipe for writing, so an ordinary blocking open for reading would hang the
    // test here.
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    struct Case {
        // A path that goes on below a plain file counts as not found, just like a missing folder.
        std::string Path;
        // The limit is inclusive: the file of 101 bytes is read with a limit of 101 and is too
        // large for 100.
        std::size_t Limit;
        FileReadError Expected;
    } cases[] = {
        {dir.File("plain.txt"), kMaxWholeFileBytes, FileReadError::None},
        {dir.File("big.txt"), 100, FileReadError::TooLarge},
        {dir.File("big.txt"), 101, FileReadError::None},
        {dir.File("missing.txt"), kMaxWholeFileBytes, FileReadError::NotFound},
        {dir.File("missing/inner.txt"), kMaxWholeFileBytes, FileReadError::NotFound},
        {dir.File("plain.txt/inner"), kMaxWholeFileBytes, FileReadError::NotFound},
        {dir.Path().string(), kMaxWholeFileBytes, FileReadError::NotRegularFile},
        {"/dev/zero", kMaxWholeFileBytes, FileReadError::NotRegularFile},
        {dir.File("pipe"), kMaxWholeFileBytes, FileReadError::NotRegularFile},
    };
    for (const Case& c : cases) {
        // Old content shows that a failed read empties the string and a good one replaces it.
        std::string content = "stale";
        EXPECT_EQ(ReadWholeFile(c.Path, content, c.Limit), c.Expected) << c.Path;
        if (c.Expected == FileReadError::None)
            EXPECT_EQ(content.size(), c.Path == dir.File("plain.txt") ? bytes.size() : 101u);
        else
            EXPECT_TRUE(content.empty()) << c.Path;
    }
    std::string content;
    ASSERT_TRUE(ReadFileContent(dir.File("plain.txt"), content));
    EXPECT_EQ(content, bytes);
}

}  // namespace
