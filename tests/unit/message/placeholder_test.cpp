// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "MergeFixture.h"
#include "message/Placeholders.h"

namespace {

struct CMergeCase {
    const char* Body;
    const char* Merged;
};

// Fields First and Last; the record holds Ann and Lee.
const CMergeCase kMergeCases[] = {
    {"Dear [[First]],", "Dear Ann,"},
    {"Dear [[first]],", "Dear [[first]],"},
    {"[[Title]] and more", "[[Title]] and more"},
    {"[[First]][[Last]]", "AnnLee"},
    {"Hello [[Last]]", "Hello Lee"},
    {"A [[ with no closing brackets anywhere after it",
     "A [[ with no closing brackets anywhere after it"},
    {"[[[First]]", "[Ann"},
    {"[[Fir[st]]", "[[Fir[st]]"},
    {"[[First]]]", "Ann]"},
    {"[[]]", "[[]]"},
    {"", ""},
    {"[", "["},
    {"[[", "[["},
    {"[[First]", "[[First]"},
    {"[[First] ]", "[[First] ]"},
    {"]][[First]]", "]]Ann"},
    {"[[[[First]]]]", "[[Ann]]"},
    {"[[First]]\r\n[[Last]]\r\n", "Ann\r\nLee\r\n"},
    {"[[Fir\r\nst]]", "[[Fir\r\nst]]"},
};

CRecordValues AnnLee() {
    CRecordValues record;
    record.Values = {"Ann", "Lee"};
    return record;
}

TEST(ReplacePlaceholders, FollowsTheMergeTableByteForByte) {
    const std::array<std::string, 2> fields = {"First", "Last"};
    for (const CMergeCase& c : kMergeCases)
        EXPECT_EQ(
            ReplacePlaceholders(
                c.Body, std::vector<std::string>(fields.begin(), fields.begin() + 2), AnnLee()),
            c.Merged)
            << "body: " << c.Body;
}

TEST(ReplacePlaceholders, NamesAreMatchedExactlyWithWhatTheyHold) {
    // A name may hold single "]", blanks and line breaks; an empty field name matches "[[]]".
    const std::array<std::string, 4> fields = {"", "a]b", "Full Name", "Two\nLines"};
    CRecordValues record;
    record.Values = {"empty", "bracket", "blank", "lines"};
    EXPECT_EQ(
        ReplacePlaceholders("[[]]|[[a]b]]|[[Full Name]]|[[Two\nLines]]",
                            std::vector<std::string>(fields.begin(), fields.begin() + 4), record),
        "empty|bracket|blank|lines");
}

TEST(ReplacePlaceholders, OnlyTheFirstFieldCountNamesTakePart) {
    const std::array<std::string, 2> fields = {"First", "Last"};
    EXPECT_EQ(
        ReplacePlaceholders("[[First]] [[Last]]",
                            std::vector<std::string>(fields.begin(), fields.begin() + 1), AnnLee()),
        "Ann [[Last]]");
}

TEST(ReplacePlaceholders, ReplacedValuesAreNotMergedAgain) {
    const std::array<std::string, 2> fields = {"First", "Last"};
    CRecordValues record;
    record.Values = {"[[Last]]", "Lee"};
    EXPECT_EQ(
        ReplacePlaceholders("[[First]]",
                            std::vector<std::string>(fields.begin(), fields.begin() + 2), record),
        "[[Last]]");
}

class MergeTextTest : public MergeFixture {
protected:
    // text merged with record index's values, as the send run merges the body.
    std::string MergeText(int index, const std::string& text) {
        CRecordValues record;
        Doc.ReadRecord(index, record);
        return ReplacePlaceholders(text, Doc.FieldNames(), record);
    }
};

TEST_F(MergeTextTest, LeftmostOfTwoEqualFieldNamesWins) {
    LoadList("Name\tName\tEmail\nleft\tright\ta@example.com\n");
    EXPECT_EQ(MergeText(0, "[[Name]]"), "left");
}

TEST_F(MergeTextTest, RecordWithFewerValuesGivesNothingForTheMissingField) {
    // Record 2 is "Cy" alone.
    EXPECT_EQ(MergeText(2, "<[[First]]|[[Last]]|[[Id]]>"), "<Cy||>");
}

TEST_F(MergeTextTest, EachRecordGetsItsOwnValues) {
    EXPECT_EQ(MergeText(0, "[[First]] [[Last]] #[[Id]]"), "Ann Lee #17");
    EXPECT_EQ(MergeText(1, "[[First]] [[Last]] #[[Id]]"), "Bob Ray #18");
}

TEST_F(MergeTextTest, GetEmailAddressTakesTheChosenColumnUnchanged) {
    LoadList("First\tEmail\nAnn\t  ann@example.com \n");
    Doc.SetEmailFieldIndex(1);
    EXPECT_EQ(Doc.GetEmailAddress(0), "  ann@example.com ");
    for (int outside : {-1, 25, 1000}) {
        Doc.SetEmailFieldIndex(outside);
        EXPECT_EQ(Doc.GetEmailAddress(0), "") << outside;
    }
    Doc.SetEmailFieldIndex(1);
    EXPECT_EQ(Doc.GetEmailAddress(5), "");  // no such record
}

TEST_F(MergeTextTest, InsertFieldHandsThePlaceholderToEveryMessageView) {
    CCountingView second(false), list(true);
    Doc.AddView(&second);
    Doc.AddView(&list);
    Doc.InsertField(1);
    Doc.InsertField(25);  // outside the table: nothing
    Doc.InsertField(-1);
    EXPECT_EQ(MessageView.Inserted, std::vector<std::string>{"[[Last]]"});
    EXPECT_EQ(second.Inserted, std::vector<std::string>{"[[Last]]"});
    EXPECT_TRUE(list.Inserted.empty());
}

}  // namespace
