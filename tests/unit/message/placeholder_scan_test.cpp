// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the placeholders that name no field, by the rules the merge follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/PlaceholderScan.h"
#include "message/Placeholders.h"

namespace {

const std::vector<std::string> kFields = {"First", "Last", ""};

CRecordValues Record() {
    CRecordValues record;
    record.Values.push_back("Ann");
    record.Values.push_back("Lee");
    record.Values.push_back("(empty name)");
    return record;
}

struct CScanCase {
    const char* Text;
    std::vector<std::string> Unknown;
};

const CScanCase kScanCases[] = {
    {"Dear [[First]] [[Last]],", {}},
    {"Dear [[Nmae]], [[first]] and [[Nmae]] again", {"Nmae", "first"}},
    {"[[[First]]", {}},
    {"[[[Title]]", {"Title"}},
    {"[[Fir[st]]", {}},  // a "[" before the "]]": no placeholder at all
    {"A [[ never closed", {}},
    {"[[First]", {}},
    {"[[Two words]] and [[Line\r\nbreak]]", {"Two words", "Line\r\nbreak"}},
    {"[[Title]]]", {"Title"}},
    {"[[[[Title]]]]", {"Title"}},
    {"[[]]", {}},  // a field has the empty name
    {"[[First]][[X]][[Last]]", {"X"}},
};

TEST(PlaceholderScanTest, UnknownNamesEachOnceInTheirOrder) {
    for (const CScanCase& c : kScanCases)
        EXPECT_EQ(UnknownPlaceholders(c.Text, kFields), c.Unknown) << c.Text;
}

// What the scan calls known is exactly what the merge replaces, and nothing else changes.
TEST(PlaceholderScanTest, KnownSpansAreWhatTheMergeReplaces) {
    const CRecordValues record = Record();
    for (const CScanCase& c : kScanCases) {
        const std::string text = c.Text;
        std::string expected;
        std::size_t at = 0;
        for (const CPlaceholderSpan& span : FindPlaceholders(text, kFields)) {
            EXPECT_EQ(text.substr(span.Start, span.Length), "[[" + span.Name + "]]");
            if (!span.Known)
                continue;
            expected += text.substr(at, span.Start - at);
            for (std::size_t j = 0; j < kFields.size(); ++j)
                if (kFields[j] == span.Name) {
                    expected += record.Value(static_cast<int>(j));
                    break;
                }
            at = span.Start + span.Length;
        }
        expected += text.substr(at);
        EXPECT_EQ(ReplacePlaceholders(text, kFields, record), expected) << c.Text;
    }
}

TEST(PlaceholderScanTest, EveryMergedTextOfTheMessageIsLookedAt) {
    CMessageTemplate message;
    message.FieldNames = {"First", "Email"};
    message.Subject = "News for [[Frist]]";
    message.Body = "Dear [[First]], [[Body]]";
    message.Attachment = "files/[[File]].pdf";
    message.Options.Cc = "[[Cc]]";
    message.Options.Bcc = "[[Bcc]]";
    message.Options.ReplyTo = "[[ReplyTo]]";
    message.Options.Headers = {{"X-Id", "[[Id]]"}};
    // The subject goes out as typed unless its placeholders are replaced.
    EXPECT_EQ(UnknownPlaceholders(message),
              (std::vector<std::string>{"Body", "File", "Cc", "Bcc", "ReplyTo", "Id"}));
    message.Options.SubjectPlaceholders = true;
    EXPECT_EQ(UnknownPlaceholders(message).front(), "Frist");
    EXPECT_EQ(PlaceholderList({"Frist", "Id"}), "[[Frist]], [[Id]]");
}

}  // namespace
