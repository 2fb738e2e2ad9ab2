// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_fixture.h"
#include "platform/ValueLimit.h"
#include "project/ListFile.h"

namespace {

using ListReaderTest = ListDocTest;

TEST_F(ListReaderTest, TabListGivesNamesAndRecords) {
    ASSERT_TRUE(Load("Name\tEmail\nSmith\tJones\nAnn\tann@example.com\n"));
    EXPECT_EQ(Doc.GetFieldCount(), 2);
    EXPECT_EQ(Doc.FieldNames(), (Strings{"Name", "Email"}));
    ASSERT_EQ(Doc.GetRecordCount(), 2);
    EXPECT_EQ(Values(0), (Strings{"Smith", "Jones"}));
    EXPECT_EQ(Values(1), (Strings{"Ann", "ann@example.com"}));
    EXPECT_TRUE(Doc.HasList());
    // A list load by itself leaves the project unmodified, under the busy cursor.
    EXPECT_FALSE(Doc.IsModified());
    EXPECT_EQ(Prompt.BusyCount, 1);
    EXPECT_EQ(Prompt.BusyDepth, 0);
    EXPECT_TRUE(Prompt.Shown.empty());
}

TEST_F(ListReaderTest, CommaListWithQuotedNamesAndValues) {
    ASSERT_TRUE(Load("\"Name\",\"Email\"\n\"Doe, Jane\",x\na,bc", ListTypeComma));
    EXPECT_EQ(Doc.FieldNames(), (Strings{"Name", "Email"}));
    EXPECT_EQ(AllRecords(), (std::vector<Strings>{{"Doe, Jane", "x"}, {"a", "bc"}}));
}

struct TextCase {
    const char* Name;
    std::string Content;
    Strings Names;
    std::vector<Strings> Records;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.Name;
}

class ListTextModeTest : public ListDocTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ListTextModeTest, ReadsLinesAsATextStream) {
    const TextCase& c = GetParam();
    ASSERT_TRUE(Load(c.Content, ListTypeComma));
    EXPECT_EQ(Doc.FieldNames(), c.Names);
    EXPECT_EQ(AllRecords(), c.Records);
    for (int block : {2, 64})
        EXPECT_EQ(RecordsInBlocks(block), c.Records) << "blocks of " << block;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListTextModeTest,
    ::testing::Values(
        TextCase{"CrLf", "A,B\r\n1,2\r\n3,4\r\n", {"A", "B"}, {{"1", "2"}, {"3", "4"}}},
        TextCase{"NoFinalLineFeed", "A\n1\nxy", {"A"}, {{"1"}, {"xy"}}},
        TextCase{"NoFinalLineFeedAfterCr", "A\r\n1\r\nxy", {"A"}, {{"1"}, {"xy"}}},
        TextCase{"CtrlZEndsTheFile",
                 "A\n1\n2\x1a"
                 "3\n4\n",
                 {"A"},
                 {{"1"}, {"2"}}},
        TextCase{"CtrlZAtLineStart",
                 "A\n1\n\x1a"
                 "2\n",
                 {"A"},
                 {{"1"}}},
        TextCase{
            "BlankMiddleLine", "A,B\n1,2\n\n3,4\n", {"A", "B"}, {{"1", "2"}, {""}, {"3", "4"}}},
        TextCase{"ByteOrderMarkSkipped",
                 "\xEF\xBB\xBF"
                 "Email\nx@y.z\n",
                 {"Email"},
                 {{"x@y.z"}}},
        TextCase{"ByteOrderMarkOnlyAtTheStart",
                 "A\n\xEF\xBB\xBF"
                 "1\n",
                 {"A"},
                 {{"\xEF\xBB\xBF"
                   "1"}}},
        TextCase{"InnerCarriageReturnKept", "A\n1\r2\n", {"A"}, {{"1\r2"}}},
        TextCase{"EmptyFile", "", {}, {}}, TextCase{"OnlyAByteOrderMark", "\xEF\xBB\xBF", {}, {}},
        TextCase{"OnlyNames", "A,B\n", {"A", "B"}, {}},
        // Without a line feed nothing is appended after a last comma or quote.
        TextCase{"LastLineEndsAtItsComma", "A,B\n1,\nx,", {"A", "B"}, {{"1", ""}, {"x"}}},
        TextCase{"OnlyNamesEndingInACommaWithoutLineFeed", "A,B,", {"A", "B"}, {}},
        TextCase{"CtrlZRightAfterAComma", "A\n1,\x1a", {"A"}, {{"1"}}},
        TextCase{"LastLineEndsAtAnOpeningQuote", "A\nx,\"", {"A"}, {{"x"}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST_F(ListReaderTest, LongLinesAreOneRecordAndReadBackWhole) {
    const std::string longName(1500, 'N');
    const std::string longValue(2000, 'v');
    ASSERT_TRUE(Load(longName + "\tEmail\n" + longValue + "\ta@b.c\nshort\tx\n"));
    EXPECT_EQ(Doc.FieldNames(), (Strings{longName, "Email"}));
    ASSERT_EQ(Doc.GetRecordCount(), 2);
    EXPECT_EQ(Values(0), (Strings{longValue, "a@b.c"}));
    EXPECT_EQ(Values(1), (Strings{"short", "x"}));
    EXPECT_EQ(RecordsInBlocks(64), (std::vector<Strings>{{longValue, "a@b.c"}, {"short", "x"}}));
}

TEST_F(ListReaderTest, LineLongerThanAReadChunkAndWithoutLineFeed) {
    // As long as a value may be; a longer one comes cut and marked.
    const std::string huge(kMaxValueBytes, 'h');
    const std::string cut = std::string(kMaxValueBytes + 1, 'h') + std::string(kValueCutMark);
    ASSERT_TRUE(Load("A\n" + huge + "\r\nb\n" + huge + "\r\n" + huge + "hh"));
    ASSERT_EQ(Doc.GetRecordCount(), 4);
    EXPECT_EQ(Values(0), Strings{huge});
    EXPECT_EQ(Values(1), Strings{"b"});
    EXPECT_EQ(Values(2), Strings{huge});
    EXPECT_EQ(Values(3), Strings{cut});
    EXPECT_EQ(RecordsInBlocks(4), (std::vector<Strings>{{huge}, {"b"}, {huge}, {cut}}));
}

TEST_F(ListReaderTest, MoreThan32000RecordsKeepsTheFirstAndTellsOnce) {
    std::string content = "N\n";
    for (int i = 0; i <= kMaxRecords; ++i)
        content += std::to_string(i) + "\n";
    for (const int type : {ListTypeTab, ListTypeCsv}) {
        SCOPED_TRACE(type);
        Prompt.Shown.clear();
        ASSERT_TRUE(Load(content, type));
        EXPECT_EQ(Doc.GetRecordCount(), kMaxRecords);
        EXPECT_EQ(Values(kMaxRecords - 1), Strings{std::to_string(kMaxRecords - 1)});
        ASSERT_EQ(Prompt.Shown.size(), 1u);
        EXPECT_EQ(Prompt.Shown[0].first,
                  "The list has more than 32000 records; only the first 32000 are used.");
        EXPECT_EQ(Prompt.Shown[0].second, MessageStyle::OkExclamation);
    }
}

TEST_F(ListReaderTest, Exactly32000RecordsIsNotTold) {
    std::string content = "N\n";
    for (int i = 0; i < kMaxRecords; ++i)
        content += "r\n";
    ASSERT_TRUE(Load(content + "\x1a"
                               "extra\n"));
    EXPECT_EQ(Doc.GetRecordCount(), kMaxRecords);
    EXPECT_TRUE(Prompt.Shown.empty());
}

TEST_F(ListReaderTest, RecordsAreReadAtTheOldOffsetsAfterTheFileChanged) {
    ASSERT_TRUE(Load("N\taddr\nann\ta@x.org\nbob\tb@x.org\n"));
    // Rewritten in place with a longer first record: record 1's old offset is now inside it.
    Dir.Write("list.txt", "N\taddr\nzedediah\tz@x.org\nbob\tb@x.org\n");
    EXPECT_EQ(Values(0), (Strings{"zedediah", "z@x.org"}));
    EXPECT_EQ(Values(1), Strings{".org"});
    EXPECT_EQ(RecordsInBlocks(2), (std::vector<Strings>{{"zedediah", "z@x.org"}, {".org"}}));
    // Shrunk below an offset: that record reads without values.
    Dir.Write("list.txt", "N\n");
    EXPECT_TRUE(Values(1).empty());
    EXPECT_EQ(RecordsInBlocks(2), (std::vector<Strings>{{}, {}}));
}

TEST_F(ListReaderTest, RecordsCarryTheirFlagsAndMissingValuesAreEmpty) {
    ASSERT_TRUE(Load("A\tB\tC\nonly\n1\t2\t3\t4\n"));
    Doc.SetRecordFlag(0, kSelectedBit | 0x70 | StatusBadAddress);
    CRecordValues record;
    ASSERT_TRUE(Doc.ReadRecord(0, record));
    EXPECT_TRUE(record.Selected);
    EXPECT_EQ(record.Status, StatusBadAddress);
    EXPECT_EQ(record.ValueCount(), 1);
    EXPECT_EQ(record.Value(2), "");
    ASSERT_TRUE(Doc.ReadRecord(1, record));
    EXPECT_FALSE(record.Selected);
    EXPECT_EQ(record.Status, StatusNone);
    // More values than names are still read.
    EXPECT_EQ(record.ValueCount(), 4);
    EXPECT_EQ(record.Value(3), "4");
}

TEST_F(ListReaderTest, ReadRecordFailsWithoutAListOrOutsideIt) {
    CRecordValues record;
    record.Values = {"stale"};
    EXPECT_FALSE(Doc.ReadRecord(0, record));
    EXPECT_EQ(record.ValueCount(), 0);

    ASSERT_TRUE(Load("A\n1\n"));
    EXPECT_FALSE(Doc.ReadRecord(-1, record));
    EXPECT_FALSE(Doc.ReadRecord(1, record));
    EXPECT_TRUE(Doc.ReadRecord(0, record));
}

TEST_F(ListReaderTest, FailedLoadsChangeNothing) {
    ASSERT_TRUE(Load("A\tB\n1\t2\n"));
    Doc.SetModifiedFlag(true);
    EXPECT_FALSE(Doc.LoadList(Dir.File("missing.txt"), ListTypeTab));
    EXPECT_FALSE(Doc.LoadList(Dir.Path().string(), ListTypeTab));
    EXPECT_FALSE(Doc.LoadList(ListPath, ListTypeOdbc));
    EXPECT_FALSE(Doc.LoadFieldNames(Dir.File("missing.txt"), ListTypeTab));
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_EQ(Doc.FieldNames(), (Strings{"A", "B"}));
    EXPECT_EQ(Doc.GetRecordCount(), 1);
    EXPECT_EQ(Values(0), (Strings{"1", "2"}));
}

TEST_F(ListReaderTest, LoadFieldNamesReadsOnlyTheFirstLineAndClosesTheList) {
    ASSERT_TRUE(Load("A\tB\n1\t2\n"));
    const std::string other = Dir.Write("other.csv", "\"X\",Y,Z\n1,2,3\n");
    ASSERT_TRUE(Doc.LoadFieldNames(other, ListTypeComma));
    EXPECT_EQ(Doc.FieldNames(), (Strings{"X", "Y", "Z"}));
    EXPECT_FALSE(Doc.HasList());
    CRecordValues record;
    EXPECT_FALSE(Doc.ReadRecord(0, record));
}

TEST_F(ListReaderTest, WideListsKeepEveryFieldAndValue) {
    std::string names, values;
    for (int k = 0; k < 30; ++k) {
        names += "f" + std::to_string(k) + "\t";
        values += "v" + std::to_string(k) + "\t";
    }
    ASSERT_TRUE(Load(names + "\n" + values + "\n"));
    // The tab after the last name gives a 31st, empty, name.
    EXPECT_EQ(Doc.GetFieldCount(), 31);
    EXPECT_EQ(Doc.GetFieldName(29), "f29");
    CRecordValues record;
    ASSERT_TRUE(Doc.ReadRecord(0, record));
    EXPECT_EQ(record.ValueCount(), 31);
    EXPECT_EQ(record.Value(29), "v29");
}

TEST(ListFileTest, IndexStopsAtTheLimitAndSaysWhetherMoreFollow) {
    CTempDir dir;
    auto file = CListFile::Open(dir.Write("l.txt", "a\nbb\r\nccc"));
    ASSERT_NE(file, nullptr);
    std::vector<std::int64_t> offsets;
    bool more = false;
    ASSERT_TRUE(file->IndexLines(0, 2, offsets, more).Ok());
    EXPECT_TRUE(more);
    EXPECT_EQ(offsets, (std::vector<std::int64_t>{0, 2}));
    offsets.clear();
    ASSERT_TRUE(file->IndexLines(0, 3, offsets, more).Ok());
    EXPECT_FALSE(more);
    EXPECT_EQ(offsets, (std::vector<std::int64_t>{0, 2, 6}));
    std::string line;
    std::int64_t next = 0;
    bool found = false;
    ASSERT_TRUE(file->ReadLineAt(2, line, found, &next).Ok());
    ASSERT_TRUE(found);
    EXPECT_EQ(line, "bb");
    EXPECT_EQ(next, 6);
    ASSERT_TRUE(file->ReadLineAt(9, line, found).Ok());
    EXPECT_FALSE(found);
    EXPECT_EQ(CListFile::Open(dir.File("none.txt")), nullptr);
}

}  // namespace
