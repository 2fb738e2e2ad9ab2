// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_fixture.h"
#include "platform/ProfileFile.h"

namespace {

// A spreadsheet CSV file and what it must give.
struct CsvCase {
    const char* Name;
    std::string Content;
    Strings Names;
    std::vector<Strings> Records;
    char Delimiter = ',';
    bool Warned = false;  // a quote is never closed
};

void PrintTo(const CsvCase& c, std::ostream* os) {
    *os << c.Name;
}

class CsvListTest : public ListDocTest, public ::testing::WithParamInterface<CsvCase> {};

TEST_P(CsvListTest, GivesItsRecords) {
    const CsvCase& c = GetParam();
    ASSERT_TRUE(Load(c.Content, ListTypeCsv));
    EXPECT_EQ(Doc.FieldNames(), c.Names);
    EXPECT_EQ(AllRecords(), c.Records);
    for (int block : {2, 64})
        EXPECT_EQ(RecordsInBlocks(block), c.Records) << "blocks of " << block;
    EXPECT_EQ(Doc.GetListDelimiter(), c.Delimiter);
    EXPECT_EQ(Prompt.Shown.size(), c.Warned ? 1u : 0u);
    if (c.Warned && !Prompt.Shown.empty()) {
        EXPECT_NE(Prompt.Shown[0].first.find("is never closed"), std::string::npos);
    }
}

const char kBom[] = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Tricky, CsvListTest,
    ::testing::Values(
        CsvCase{"QuotedDelimiter",
                "Name,Email\n\"Lee, Ann\",a@x\n",
                {"Name", "Email"},
                {{"Lee, Ann", "a@x"}}},
        CsvCase{"DoubledQuotes",
                "Note,Email\n\"likes \"\"quoted\"\" things\",a@x\n",
                {"Note", "Email"},
                {{"likes \"quoted\" things", "a@x"}}},
        CsvCase{"QuotedLineBreakSpansLines",
                "Note,Email\n\"two\nlines\",a@x\nB,b@x\n",
                {"Note", "Email"},
                {{"two\nlines", "a@x"}, {"B", "b@x"}}},
        CsvCase{"CrLfOutsideQuotes", "A,B\r\n1,2\r\n3,4\r\n", {"A", "B"}, {{"1", "2"}, {"3", "4"}}},
        CsvCase{"CrLfInsideQuotesIsOneLineBreak",
                "A,B\r\n\"one\r\ntwo\",x\r\n",
                {"A", "B"},
                {{"one\ntwo", "x"}}},
        CsvCase{"SemicolonDetected",
                "First;Last;Email\nAnn;\"Lee, Jr.\";a@x\n",
                {"First", "Last", "Email"},
                {{"Ann", "Lee, Jr.", "a@x"}},
                ';'},
        CsvCase{"QuotedPartsOfTheHeaderDoNotCount",
                "\"a,b,c\";d\n1,2;3\n",
                {"a,b,c", "d"},
                {{"1,2", "3"}},
                ';'},
        CsvCase{"TabDetected",
                "A\tB\tC\n1\t\"x\ty\"\t3\n",
                {"A", "B", "C"},
                {{"1", "x\ty", "3"}},
                '\t'},
        CsvCase{"OneColumnIsComma", "Email\na@x;b@x\n", {"Email"}, {{"a@x;b@x"}}},
        CsvCase{"FieldsThatAreOnlyQuotes",
                "A,B,C\n\"\",\"\"\"\",\"\"\"\"\"\"\n",
                {"A", "B", "C"},
                {{"", "\"", "\"\""}}},
        CsvCase{"EmptyFieldsAndATrailingDelimiter",
                "A,B,C\n1,,\n,,\n",
                {"A", "B", "C"},
                {{"1", "", ""}, {"", "", ""}}},
        CsvCase{"StrayQuoteInAnUnquotedValue",
                "A,B\n5\" screen,x\n",
                {"A", "B"},
                {{"5\" screen", "x"}}},
        CsvCase{"SpacesArePartOfValues", "A,B\n a , \"b\" \n", {"A", "B"}, {{" a ", " \"b\" "}}},
        CsvCase{"UnclosedQuoteAtTheEnd",
                "A,B\n1,2\n3,\"open\n4,5\n",
                {"A", "B"},
                {{"1", "2"}, {"3", "open\n4,5\n"}},
                ',',
                true},
        CsvCase{"ByteOrderMark",
                std::string(kBom) + "Email,N\nx@y,1\n",
                {"Email", "N"},
                {{"x@y", "1"}}},
        CsvCase{"EmptyLastLines", "A\n1\n\n\r\n\n", {"A"}, {{"1"}}},
        CsvCase{"BlankLinesBelongToNoRecord", "\n\nA\n\n1\n\n2", {"A"}, {{"1"}, {"2"}}},
        CsvCase{"NoFinalLineBreak", "A,B\n1,\"2\"", {"A", "B"}, {{"1", "2"}}},
        CsvCase{
            "LoneCarriageReturnsEndRecords", "A,B\r1,2\r3,4", {"A", "B"}, {{"1", "2"}, {"3", "4"}}},
        CsvCase{"OnlyAHeader", "A,B\n", {"A", "B"}, {}}, CsvCase{"EmptyFile", "", {}, {}},
        // Excel's first line "sep=X" names the delimiter and is no header, whatever the
        // header alone would suggest.
        CsvCase{"SepLineComma",
                "sep=,\r\nA;B;C,Email\r\n1;2;3,a@x\r\n",
                {"A;B;C", "Email"},
                {{"1;2;3", "a@x"}}},
        CsvCase{"SepLineSemicolon",
                "sep=;\nName,Note;Email\nAnn,Lee;a@x\n",
                {"Name,Note", "Email"},
                {{"Ann,Lee", "a@x"}},
                ';'},
        CsvCase{"SepLineTabAfterByteOrderMark",
                std::string(kBom) + "SEP=\t\nA,B\tC\n1,2\t3\n",
                {"A,B", "C"},
                {{"1,2", "3"}},
                '\t'},
        CsvCase{"SepLineWithoutRecords", "sep=;", {}, {}, ';'},
        // A delimiter the program cannot read by: the line is still no header.
        CsvCase{"SepLineOfAnotherDelimiter", "sep=|\nA;B\n1;2\n", {"A", "B"}, {{"1", "2"}}, ';'},
        CsvCase{"SepInAHeaderIsAName", "sep=x,Email\n1,a@x\n", {"sep=x", "Email"}, {{"1", "a@x"}}},
        CsvCase{"QuotedHeaderOverTwoLines",
                "\"First\nName\",Email\nAnn,a@x\n",
                {"First\nName", "Email"},
                {{"Ann", "a@x"}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST_F(ListDocTest, CsvRecordsKeepEveryColumnAndMayBeShorter) {
    std::string header, row;
    for (int k = 0; k < 30; ++k) {
        header += (k ? "," : "") + std::string("f") + std::to_string(k);
        row += (k ? ",\"" : "\"") + std::to_string(k) + ", " + std::to_string(k) + "\"";
    }
    ASSERT_TRUE(Load(header + "\n" + row + "\nshort\n", ListTypeCsv));
    ASSERT_EQ(Doc.GetFieldCount(), 30);
    EXPECT_EQ(Doc.GetFieldName(29), "f29");
    CRecordValues record;
    ASSERT_TRUE(Doc.ReadRecord(0, record));
    ASSERT_EQ(record.ValueCount(), 30);
    EXPECT_EQ(record.Value(29), "29, 29");
    ASSERT_TRUE(Doc.ReadRecord(1, record));
    EXPECT_EQ(record.Values, Strings{"short"});
    EXPECT_EQ(record.Value(29), "");
}

// The delimiter is found once and kept in the project, so the list reads the same after an
// edit that would make its header look different.
TEST_F(ListDocTest, CsvDelimiterIsKeptInTheProject) {
    const std::string list = Dir.Write("list.csv", "Name;Email\n\"Lee, Ann\";a@x\n");
    Dir.Write("news.txt", "");
    const std::string project = Dir.Write(
        "news.prj",
        "[Settings]\nMessageFile=news.txt\nDBFile=list.csv\nDBFileType=3\nEmailFieldIndex=1\n"
        "HelperFile=news.prh\n");
    ASSERT_TRUE(Doc.OpenProject(project));
    EXPECT_EQ(Doc.GetListDelimiter(), ';');
    ASSERT_TRUE(Doc.SaveProject(project));
    EXPECT_EQ(GetProfileString(project, "Settings", "DBDelimiter", ""), "semicolon");

    Dir.Write("list.csv", "Name,Email;Note\nLee, Ann;a@x\n");
    ASSERT_TRUE(Doc.OpenProject(project));
    EXPECT_EQ(Doc.FieldNames(), (Strings{"Name,Email", "Note"}));
    EXPECT_EQ(Values(0), (Strings{"Lee, Ann", "a@x"}));
}

TEST_F(ListDocTest, CsvRecordsAreReadAgainFromDisk) {
    ASSERT_TRUE(Load("A,B\n\"x\ny\",1\nlast,2\n", ListTypeCsv));
    ASSERT_EQ(Doc.GetRecordCount(), 2);
    // The same bytes rewritten in place: a record is read as the disk holds it now.
    Dir.Write("list.txt", "A,B\n\"X\nY\",9\nLAST,8\n");
    EXPECT_EQ(Values(0), (Strings{"X\nY", "9"}));
    EXPECT_EQ(Values(1), (Strings{"LAST", "8"}));
    EXPECT_EQ(RecordsInBlocks(2), (std::vector<Strings>{{"X\nY", "9"}, {"LAST", "8"}}));
    // Shrunk below an offset: that record reads without values.
    Dir.Write("list.txt", "A,B\n");
    EXPECT_TRUE(Values(1).empty());
    EXPECT_EQ(RecordsInBlocks(2), (std::vector<Strings>{Values(0), Values(1)}));
}

}  // namespace
