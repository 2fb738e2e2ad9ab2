// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/ListRules.h"

namespace {

using Strings = std::vector<std::string>;

struct RuleCase {
    const char* Name;
    std::string Line;  // without its line end
    Strings Expected;
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.Name;
}

class TabRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(TabRuleTest, SplitsAsTheTabRule) {
    EXPECT_EQ(SplitTabLine(GetParam().Line), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, TabRuleTest,
    ::testing::Values(
        RuleCase{"TwoNames", "Name\tEmail", {"Name", "Email"}}, RuleCase{"EmptyLine", "", {""}},
        RuleCase{"DoubleTab", "a\t\tb", {"a", "", "b"}}, RuleCase{"TrailingTab", "a\t", {"a", ""}},
        RuleCase{"QuotedValue", "\"Doe, Jane\"", {"Doe, Jane"}},
        RuleCase{"QuotesInsideStay", "a\"b\"c\t\"x", {"a\"b\"c", "x"}},
        RuleCase{"LoneQuoteIsEmpty", "\"\t\"\"", {"", ""}},
        RuleCase{"OnlyTrailingQuote", "ab\"", {"ab"}},
        RuleCase{"SpacesKept", " a \t b", {" a ", " b"}}, RuleCase{"CommaIsData", "a,b", {"a,b"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

class CommaRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CommaRuleTest, SplitsAsTheCommaRule) {
    EXPECT_EQ(SplitCommaLine(GetParam().Line), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, CommaRuleTest,
    ::testing::Values(RuleCase{"TwoValues", "a,b", {"a", "b"}},
                      RuleCase{"EmptyMiddle", "a,,b", {"a", "", "b"}},
                      RuleCase{"TrailingComma", "a,", {"a", ""}}, RuleCase{"EmptyLine", "", {""}},
                      RuleCase{"LastCharacterKept", "a,bc", {"a", "bc"}},
                      RuleCase{"QuotedComma", "\"Doe, Jane\",x", {"Doe, Jane", "x"}},
                      RuleCase{"TwoQuotedValues", "\"Name\",\"Email\"", {"Name", "Email"}},
                      RuleCase{"QuotedAtTheEnd", "x,\"a\"", {"x", "a"}},
                      RuleCase{"QuotedThenTrailingComma", "\"a\",", {"a", ""}},
                      RuleCase{"CharacterAfterQuoteSkipped", "\"a\"xb,c", {"a", "b", "c"}},
                      RuleCase{"DoubledQuoteIsNoEscape", "\"a\"\"b\"", {"a", "b"}},
                      RuleCase{"QuoteOpensMidValue", "ab\"c,d\",f", {"abc,d", "f"}},
                      RuleCase{"UnclosedQuoteRunsToTheEnd", "a,\"b,c", {"a", "b,c"}},
                      RuleCase{"LoneOpeningQuote", "a,\"", {"a", ""}},
                      RuleCase{"SpacesKept", " a , b ", {" a ", " b "}},
                      RuleCase{"TabIsData", "a\tb", {"a\tb"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// The file's last line may end without a line feed: then only what was appended after the
// last stored value makes a further value.
class CommaRuleAtTheFileEndTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CommaRuleAtTheFileEndTest, StoresALastValueOnlyWhenSomethingWasAppended) {
    EXPECT_EQ(SplitCommaLine(GetParam().Line, false), GetParam().Expected);
    EXPECT_EQ(SplitListLine(GetParam().Line, ListTypeComma, false), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, CommaRuleAtTheFileEndTest,
    ::testing::Values(RuleCase{"LastCharacterKept", "a,bc", {"a", "bc"}},
                      RuleCase{"TrailingComma", "a,", {"a"}},
                      RuleCase{"QuotedThenTrailingComma", "\"a\",", {"a"}},
                      RuleCase{"QuotedAtTheEnd", "x,\"a\"", {"x", "a"}},
                      RuleCase{"LoneOpeningQuote", "a,\"", {"a"}},
                      RuleCase{"UnclosedQuoteRunsToTheEnd", "a,\"b,c", {"a", "b,c"}},
                      RuleCase{"LoneCarriageReturnIsData", "a,\r", {"a", "\r"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST(ListRulesTest, EveryValueIsKept) {
    std::string tabs, commas;
    Strings expected;
    for (int k = 0; k < 30; ++k) {
        tabs += (k ? "\t" : "") + std::to_string(k);
        commas += (k ? "," : "") + std::to_string(k);
        expected.push_back(std::to_string(k));
    }
    EXPECT_EQ(SplitTabLine(tabs), expected);
    EXPECT_EQ(SplitCommaLine(commas), expected);
}

TEST(ListRulesTest, LongValuesAreKeptWhole) {
    const std::string value(3000, 'v');
    EXPECT_EQ(SplitTabLine(value + "\tx"), (Strings{value, "x"}));
    EXPECT_EQ(SplitCommaLine("\"" + value + "\",x"), (Strings{value, "x"}));
}

TEST(ListRulesTest, OtherListTypesGiveNoValues) {
    EXPECT_TRUE(SplitListLine("a,b", ListTypeOdbc).empty());
    EXPECT_TRUE(SplitListLine("a,b", ListTypeNone).empty());
    EXPECT_EQ(SplitListLine("a,b", ListTypeComma), (Strings{"a", "b"}));
}

}  // namespace
