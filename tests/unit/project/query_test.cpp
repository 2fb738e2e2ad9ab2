// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_fixture.h"
#include "project/QueryMatch.h"

namespace {

// Tests selection by query at three levels: one comparison through TestCondition, two joined
// conditions through RecordMatchesQuery, and SelectOnQuery on a loaded list of four records.
// Operators travel as plain ints numbered by this enum, 0 to 6, so its order must agree with the
// numbers TestCondition expects. In the last level the fixture starts with records 1 and 3
// selected, so a query that replaces the selection can be told from one that leaves it alone.
enum : int { Equals = 0, NotEquals, Greater, GreaterOrEqual, Less, LessOrEqual, ValidEmail };

struct ConditionCase {
    std::string Value;
    int Operator;
    std::string Operand;
    bool Holds;
};

TEST(QueryConditionTest, ComparesTextsByteWise) {
    // Operators 7 and -1 lie just outside the enum and must fail even for equal texts. "10" is
    // less than "9" because the first bytes decide: '1' is 0x31 and '9' is 0x39.
    const ConditionCase cases[] = {
        {"Smith", Equals, "Smith", true},
        {"Smith", Equals, "smith", false},
        {"Smith", NotEquals, "smith", true},
        {"10", Less, "9", true},  // texts, not numbers
        {"10", Greater, "9", false},
        {"a", Greater, "Z", true},    // lower case after upper case
        {"Sm", Less, "Smith", true},  // a leading part sorts first
        {"Smith", GreaterOrEqual, "Smith", true},
        {"Smith", LessOrEqual, "Smith", true},
        {"Smitz", LessOrEqual, "Smith", false},
        {"\xE9", Greater, "z", true},  // bytes compare unsigned
        {"", Equals, "", true},
        {"", Less, "a", true},
        {"ann@example.com", ValidEmail, "ignored", true},
        {"not an address", ValidEmail, "", false},
        {"Smith", 7, "Smith", false},
        {"Smith", -1, "Smith", false},
    };
    for (const ConditionCase& c : cases)
        EXPECT_EQ(CTavrolinDoc::TestCondition(c.Value, c.Operator, c.Operand), c.Holds)
            << '"' << c.Value << "\" op " << c.Operator << " \"" << c.Operand << '"';
}

// Which conditions a query evaluates, for a record with one value, "x".
struct JoinCase {
    int Conjunction;
    bool First, Second;
    bool Matches;
    // Operands in the order the callback received them; an empty list means it was never called.
    std::vector<std::string> Tested;
};

TEST(QueryMatchTest, SecondConditionIsTestedOnlyWhenItDecides) {
    // A false first condition settles And, and a true one settles Or, so the second is not asked
    // for. The unknown conjunctions 2 and -2 give no match without testing anything.
    const JoinCase cases[] = {
        {QueryOnlyFirst, true, true, true, {"first"}},
        {QueryOnlyFirst, false, true, false, {"first"}},
        {QueryAnd, true, true, true, {"first", "second"}},
        {QueryAnd, true, false, false, {"first", "second"}},
        {QueryAnd, false, true, false, {"first"}},
        {QueryOr, true, false, true, {"first"}},
        {QueryOr, false, true, true, {"first", "second"}},
        {QueryOr, false, false, false, {"first", "second"}},
        {2, true, true, false, {}},
        {-2, true, true, false, {}},
    };
    CRecordValues record;
    record.Values = {"x"};
    for (const JoinCase& c : cases) {
        std::vector<std::string> tested;
        // Both conditions are alike but for the operand, which serves as a label: the callback
        // reads it to know which condition is being asked about and which answer to give.
        const CQueryCondition first{0, 0, "first"}, second{0, 0, "second"};
        const bool matches =
            RecordMatchesQuery(record, first, c.Conjunction, second,
                               [&](const std::string& value, int, const std::string& operand) {
                                   EXPECT_EQ(value, "x");
                                   tested.push_back(operand);
                                   return operand == "first" ? c.First : c.Second;
                               });
        EXPECT_EQ(matches, c.Matches) << "conjunction " << c.Conjunction;
        EXPECT_EQ(tested, c.Tested) << "conjunction " << c.Conjunction;
    }
}

class SelectOnQueryTest : public ListDocTest {
protected:
    void SetUp() override {
        ListDocTest::SetUp();
        // The rows are built to differ in one respect each: record 1 has a lower-case name and an
        // address without an at sign, record 2 an address starting with a period, and record 3 no
        // City or Email at all.
        ASSERT_TRUE(
            Load("Last\tCity\tEmail\n"
                 "Smith\tOslo\tann@example.com\n"
                 "smith\tBergen\tbob example.com\n"
                 "Jones\tOslo\t.cid@example.com\n"
                 "Smith\n"));
        Doc.SetRecordFlag(1, kSelectedBit | StatusSent);
        Doc.SetRecordFlag(3, kSelectedBit);
        // Cleared after the load and the flag changes, so that a modified document or a redraw
        // seen later comes from the query under test.
        Doc.SetModifiedFlag(false);
        ListView.Redraws = 0;
    }

    std::vector<int> Selected() const {
        std::vector<int> selected;
        for (int i = 0; i < Doc.GetRecordCount(); ++i)
            if (Doc.IsSelected(i))
                selected.push_back(i);
        return selected;
    }

    // With the defaults there is no second field, so the first condition decides alone.
    void Query(int field1, int op1, const std::string& operand1, int conjunction = -1,
               int field2 = -1, int op2 = 0, const std::string& operand2 = "") {
        Doc.SelectOnQuery(field1, op1, operand1, conjunction, field2, op2, operand2);
    }
};

TEST_F(SelectOnQueryTest, ReplacesTheSelectionWithTheMatches) {
    Query(0, Equals, "Smith");
    // Record 1 holds "smith" and loses its selection, record 0 gains one, and record 3 matches and
    // stays selected.
    EXPECT_EQ(Selected(), (std::vector<int>{0, 3}));
    EXPECT_EQ(Doc.GetSelectedCount(), 2);
    EXPECT_EQ(Window.LastStatus(), "2 Selected");
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_GE(ListView.Redraws, 1);
    // Statuses are left as they were.
    EXPECT_EQ(Doc.GetRecordStatus(1), StatusSent);
}

TEST_F(SelectOnQueryTest, NoFirstFieldOrOperatorChangesNothing) {
    // A query that ran would have selected 0 and 3, so finding 1 and 3 shows that the call
    // returned before touching anything.
    for (auto [field, op] : {std::pair<int, int>{-1, Equals}, std::pair<int, int>{0, -1}}) {
        Query(field, op, "Smith");
        EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
        EXPECT_FALSE(Doc.IsModified());
        EXPECT_EQ(ListView.Redraws, 0);
        EXPECT_TRUE(Window.StatusTexts.empty());
    }
}

TEST_F(SelectOnQueryTest, JoinsTwoConditions) {
    struct Case {
        int Conjunction, SecondField, SecondOperator;
        std::vector<int> Expected;
    } cases[] = {
        {QueryAnd, 1, Equals, {0}},           // Smith and Oslo
        {QueryOr, 1, Equals, {0, 2, 3}},      // Smith or Oslo
        {QueryOnlyFirst, 1, Equals, {0, 3}},  // second row ignored
        {QueryAnd, -1, Equals, {0, 3}},       // no second field: first alone
        {QueryOr, 1, -1, {0, 3}},             // no second operator: first alone
        {5, 1, Equals, {}},                   // unknown conjunction matches nothing
    };
    for (const Case& c : cases) {
        // The cases share one document and are not reset between rounds; this works because each
        // query replaces the selection the previous one left.
        Query(0, Equals, "Smith", c.Conjunction, c.SecondField, c.SecondOperator, "Oslo");
        EXPECT_EQ(Selected(), c.Expected) << "conjunction " << c.Conjunction;
        EXPECT_EQ(Doc.GetSelectedCount(), static_cast<long>(c.Expected.size()));
    }
}

TEST_F(SelectOnQueryTest, EmptyOperandMatchesMissingFields) {
    Query(1, Equals, "");
    // Record 3 ends after its first field, so its City reads as empty text and equals the empty
    // operand.
    EXPECT_EQ(Selected(), std::vector<int>{3});
}

TEST_F(SelectOnQueryTest, ValidEmailIgnoresTheOperand) {
    for (const char* operand : {"", "anything"}) {
        Query(2, ValidEmail, operand);
        // Only record 0 passes: 1 has no at sign, 2 starts with a period and 3 has no address.
        EXPECT_EQ(Selected(), std::vector<int>{0}) << operand;
    }
}

TEST_F(SelectOnQueryTest, NoMatchLeavesNothingSelected) {
    Query(0, Equals, "Nobody");
    // Records 1 and 3 were selected before, so an empty result still has to clear them.
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Window.LastStatus(), "0 Selected");
}

}  // namespace
