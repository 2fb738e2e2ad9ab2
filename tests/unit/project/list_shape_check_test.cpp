// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "project/ListShapeCheck.h"
#include "support/TestFrontEnd.h"

namespace {

TEST(CompareCommaAndCsvShapes, RecordsAndFieldsEachWay) {
    struct CCase {
        const char* What;
        std::string Content;
        CListShape Comma;
        CListShape Csv;
        char Delimiter;
        bool Differ;
    };
    const CCase cases[] = {
        {"plain commas read alike",
         "Name,Mail\nAnn,ann@example.com\nBob,bob@example.com\n",
         {2, 2},
         {2, 2},
         ',',
         false},
        {"a quoted line break makes the comma rule count a record more",
         "Name,Note,Mail\r\nAnn,\"first line\r\nsecond line\",ann@example.com\r\n"
         "Bob,short,bob@example.com\r\n",
         {3, 3},
         {2, 3},
         ',',
         true},
        {"semicolons are no delimiter to the comma rule",
         "Name;Mail\nAnn;ann@example.com\n",
         {1, 1},
         {1, 2},
         ';',
         true},
        {"a header alone", "Name,Mail\n", {0, 2}, {0, 2}, ',', false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.What);
        CTempDir dir;
        const CCommaCsvShapes shapes = CompareCommaAndCsvShapes(dir.Write("export.csv", c.Content));
        ASSERT_TRUE(shapes.Result.Ok());
        EXPECT_EQ(c.Comma.Records, shapes.Comma.Records);
        EXPECT_EQ(c.Comma.Fields, shapes.Comma.Fields);
        EXPECT_EQ(c.Csv.Records, shapes.Csv.Records);
        EXPECT_EQ(c.Csv.Fields, shapes.Csv.Fields);
        EXPECT_EQ(c.Delimiter, shapes.CsvDelimiter);
        EXPECT_EQ(c.Differ, shapes.Differ());
    }
}

TEST(CompareCommaAndCsvShapes, AFileThatCannotBeReadDiffersInNothing) {
    CTempDir dir;
    const CCommaCsvShapes shapes = CompareCommaAndCsvShapes(dir.File("missing.csv"));
    EXPECT_TRUE(shapes.Result.Failed());
    EXPECT_FALSE(shapes.Differ());
}

// Read in the encoding given, as the list itself would be.
TEST(CompareCommaAndCsvShapes, TakesTheListsEncoding) {
    CTempDir dir;
    // "Ä,B" then "x,\"y\nz\"" in UTF-16LE: a reading of its bytes as one-byte text would find
    // neither commas between names nor the quoted line break.
    std::string bytes;
    for (const char16_t c : std::u16string(u"\u00c4,B\nx,\"y\nz\"\n")) {
        bytes += static_cast<char>(c & 0xff);
        bytes += static_cast<char>(c >> 8);
    }
    const std::string path = dir.Write("export.csv", bytes);
    const CCommaCsvShapes shapes = CompareCommaAndCsvShapes(path, "utf-16le");
    ASSERT_TRUE(shapes.Result.Ok());
    EXPECT_EQ(2, shapes.Comma.Records);
    EXPECT_EQ(1, shapes.Csv.Records);
    EXPECT_EQ(2, shapes.Csv.Fields);
}

}  // namespace
