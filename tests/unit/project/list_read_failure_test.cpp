// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/CoreText.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ReadOnlyFile.h"
#include "project/ListFile.h"
#include "project/ListSource.h"
#include "support/TestFrontEnd.h"

namespace {

// A regular file every read of which fails (EIO): the process's own memory at address 0.
const char kUnreadable[] = "/proc/self/mem";

void ExpectReadFailure(const CResult& result) {
    EXPECT_EQ(result.Kind, ErrorKind::LocalFile);
    EXPECT_EQ(result.Number, EIO);
    EXPECT_EQ(EnglishText(result.Sentence), std::strerror(EIO));
}

// A read that fails is the system's error, never the end of the file.
TEST(ListReadFailureTest, ReadsThatFailSayWhyInsteadOfEndingTheFile) {
    auto raw = CReadOnlyFile::Open(kUnreadable);
    ASSERT_NE(raw, nullptr);
    std::string bytes = "old";
    ExpectReadFailure(raw->ReadRange(0, 16, bytes));
    EXPECT_EQ(bytes, "");

    auto file = CListFile::Open(kUnreadable);
    ASSERT_NE(file, nullptr);
    std::string line;
    bool found = true;
    ExpectReadFailure(file->ReadLineAt(0, line, found));
    EXPECT_FALSE(found);

    std::vector<std::int64_t> offsets;
    bool more = true;
    ExpectReadFailure(file->IndexLines(0, 10, offsets, more));
    EXPECT_FALSE(more);

    const std::int64_t starts[] = {0, 5};
    std::vector<CListFile::CLine> lines;
    ExpectReadFailure(file->ReadLinesAt(starts, 2, 9, lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[0].Found);
    EXPECT_FALSE(lines[1].Found);
}

// Loading such a file fails for every kind of list file, names or records alike: with the
// number, and a sentence naming the list, the step and the system's words.
TEST(ListReadFailureTest, ALoadThatCannotReadTheFileFails) {
    const struct {
        int Type;
        bool NamesOnly;
    } cases[] = {
        {ListTypeTab, false}, {ListTypeComma, true}, {ListTypeCsv, false}, {ListTypeCsv, true}};
    for (const auto& c : cases) {
        const CListLoad load = LoadListSource({kUnreadable, c.Type, ','}, c.NamesOnly);
        const std::string sentence = EnglishText(load.Result.Sentence);
        ASSERT_FALSE(load.Ok()) << c.Type;
        EXPECT_EQ(load.Source, nullptr);
        EXPECT_EQ(load.Result.Kind, ErrorKind::LocalFile);
        EXPECT_EQ(load.Result.Number, EIO);
        EXPECT_NE(sentence.find(kUnreadable), std::string::npos) << sentence;
        EXPECT_NE(sentence.find(std::strerror(EIO)), std::string::npos) << sentence;
        EXPECT_NE(sentence.find("failed"), std::string::npos) << sentence;
    }
}

// A list read to its end loads, whether its last line ends or not.
TEST(ListReadFailureTest, AListReadToItsEndLoads) {
    CTempDir dir;
    for (const std::string content : {"Name\nann\nbob\n", "Name\nann\nbob", ""}) {
        const CListLoad load = LoadListSource({dir.Write("l.txt", content), ListTypeTab}, false);
        ASSERT_TRUE(load.Ok()) << content << ": " << EnglishText(load.Result.Sentence);
        EXPECT_EQ(load.Source->RecordCount(), content.empty() ? 0 : 2) << content;
    }
}

}  // namespace
