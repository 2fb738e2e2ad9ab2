// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/ListSource.h"
#include "support/TestFrontEnd.h"

namespace {

std::string Utf16Le(const std::u16string& text) {
    std::string bytes = "\xff\xfe";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xff);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// A UTF-16 CSV is decoded before its records are found: a semicolon, a quoted line break and
// a value beyond Latin-1 come out as the spreadsheet showed them.
TEST(ListEncoding, Utf16CsvIsReadAsItsText) {
    CTempDir dir;
    const std::string path = dir.Write(
        "list.csv", Utf16Le(u"Name;Email;Note\r\n\"Z\u00fcrich; Nord\";a@example.com;\"two\r\n"
                            u"lines \u2192\"\r\nBob;b@example.com;x\r\n"));
    const CListLoad load = LoadListSource({path, ListTypeCsv}, false);
    ASSERT_TRUE(load.Ok()) << load.Result.Sentence;
    EXPECT_EQ(load.Encoding, TextEncoding::Utf16Le);
    EXPECT_EQ(load.Delimiter, ';');
    EXPECT_EQ(load.FieldNames, (std::vector<std::string>{"Name", "Email", "Note"}));
    ASSERT_EQ(load.Source->RecordCount(), 2);
    std::vector<std::string> values;
    ASSERT_TRUE(load.Source->ReadValues(0, values).Ok());
    EXPECT_EQ(values, (std::vector<std::string>{"Z\xc3\xbcrich; Nord", "a@example.com",
                                                "two\nlines \xe2\x86\x92"}));
    std::vector<std::vector<std::string>> range;
    ASSERT_TRUE(load.Source->ReadValuesRange(0, 2, range).Ok());
    EXPECT_EQ(range.at(1), (std::vector<std::string>{"Bob", "b@example.com", "x"}));
}

// One byte beyond UTF-8 anywhere makes the whole list Windows-1252, names and values alike,
// read one by one or a block at a time; an encoding the project names is taken as it is.
TEST(ListEncoding, ALegacyByteDecidesForTheWholeList) {
    CTempDir dir;
    std::string list =
        "Stra\xdf"
        "e\tEmail\n";
    for (int i = 0; i < 50; ++i)
        list += "Hauptstr. " + std::to_string(i) + "\tp" + std::to_string(i) + "@example.com\n";
    list += "Gr\xfcn 1\tlast@example.com\n";
    const std::string path = dir.Write("list.txt", list);

    const CListLoad load = LoadListSource({path, ListTypeTab}, false);
    ASSERT_TRUE(load.Ok());
    EXPECT_EQ(load.Encoding, TextEncoding::Windows1252);
    EXPECT_EQ(load.FieldNames.at(0),
              "Stra\xc3\x9f"
              "e");
    std::vector<std::vector<std::string>> range;
    ASSERT_TRUE(load.Source->ReadValuesRange(49, 2, range).Ok());
    EXPECT_EQ(range.at(1).at(0), "Gr\xc3\xbcn 1");

    CListSpec chosen{path, ListTypeTab};
    chosen.Encoding = "utf-8";
    const CListLoad asUtf8 = LoadListSource(chosen, true);
    ASSERT_TRUE(asUtf8.Ok());
    EXPECT_EQ(asUtf8.FieldNames.at(0),
              "Stra\xef\xbf\xbd"
              "e");
    chosen.Encoding = "klingon";
    EXPECT_FALSE(LoadListSource(chosen, true).Ok());
}

}  // namespace
