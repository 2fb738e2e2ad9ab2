// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "project/RecordPrints.h"
#include "project/RecordStatus.h"
#include "support/TestFrontEnd.h"

namespace {

using Prints = std::vector<std::uint64_t>;
using Flags = std::vector<std::uint8_t>;

constexpr std::uint8_t kOpen = kSelectedBit;  // the default: selected, no status
constexpr std::uint8_t kSent = kSelectedBit | StatusSent;

TEST(RecordPrintsTest, APrintFollowsTheValuesByFieldName) {
    using Strings = std::vector<std::string>;
    const Strings names = {"First", "Email"};
    const std::uint64_t ann = RecordPrint(names, {"Ann", "ann@example.com"});
    // An added field with an empty value leaves the print as it was, so a new empty column does
    // not make records look changed.
    EXPECT_EQ(RecordPrint({"First", "Email", "Phone"}, {"Ann", "ann@example.com", ""}), ann);
    EXPECT_NE(RecordPrint(names, {"Ann", "ann@example.org"}), ann);
    EXPECT_NE(RecordPrint(names, {"Anna", "nn@example.com"}), ann);
    EXPECT_NE(RecordPrint({"Email", "First"}, {"Ann", "ann@example.com"}), ann);

    // The k-th field of a name is the k-th of that name now, wherever it stands.
    EXPECT_EQ(FieldPlaces({"Email", "First", "Email"}, {"First", "Phone", "Email", "Email"}),
              (std::vector<int>{2, 0, 3}));
    // A name that is no longer present gets -1 in its place.
    EXPECT_EQ(FieldPlaces({"First", "Fax"}, {"First"}), (std::vector<int>{0, -1}));
}

TEST(RecordPrintsTest, OnlyRecordsWithStatusesOrUnselectedMustKeepTheirPlace) {
    const struct {
        const char* What;
        // One byte per record, holding the selected bit and the status together.
        Flags Bytes;
        // Kept holds the prints from before and Now those of the present list; the lengths may
        // differ.
        Prints Kept, Now;
        // Index of the first record that had to keep its place and did not, or -1. With a line
        // inserted at the top, Kept {1, 2} meets Now {5, 1, 2}: index 0 already differs and is a
        // sent record, so the answer is 0.
        int Moved;
    } cases[] = {
        {"the same list", {kSent, kOpen, 0}, {1, 2, 3}, {1, 2, 3}, -1},
        {"records added at the end", {kSent, kOpen, 0, 0}, {1, 2}, {1, 2, 7, 8}, -1},
        {"an open record edited", {kSent, kOpen, kSent}, {1, 2, 3}, {1, 9, 3}, -1},
        {"a sent record edited", {kOpen, kSent}, {1, 2}, {1, 9}, 1},
        {"an unselected record edited", {kSent, 0}, {1, 2}, {1, 9}, 1},
        {"a paused record edited", {kSelectedBit | StatusPaused}, {1}, {9}, 0},
        {"a bad address corrected", {kSelectedBit | StatusBadAddress}, {1}, {9}, 0},
        {"a line inserted at the top", {kSent, kSent}, {1, 2}, {5, 1, 2}, 0},
        {"an open record dropped at the end", {kSent, kOpen}, {1, 2}, {1}, -1},
        {"a sent record dropped at the end", {kOpen, kSent}, {1, 2}, {1}, 1},
        {"reserved bits are no status", {kOpen | 0x10}, {1}, {9}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(FirstMovedRecord(c.Bytes, c.Kept, c.Now), c.Moved);
    }
}

TEST(RecordPrintsTest, TheFileKeepsThePrintsAndAForeignFileCountsAsNone) {
    CTempDir dir;
    EXPECT_EQ(RecordPrintPath(dir.File("news.prh")), dir.File("news.prk"));
    const std::string path = dir.File("news.prk");
    CKeptPrints read;
    // Starts as true so that the check below proves the call itself sets it to false.
    bool exists = true;
    EXPECT_FALSE(ReadRecordPrints(path, read, exists));
    EXPECT_FALSE(exists);

    // Values that a careless format would lose: an empty name, a name with a line feed, and a
    // print too large for a signed 64-bit number.
    const CKeptPrints kept = {{"First", "", "E-mail\n"}, {0, 1, 0xFEDCBA9876543210ULL}};
    ASSERT_TRUE(WriteRecordPrints(path, kept).Ok());
    ASSERT_TRUE(ReadRecordPrints(path, read, exists));
    EXPECT_EQ(read.FieldNames, kept.FieldNames);
    EXPECT_EQ(read.Prints, kept.Prints);

    // Overwrites the good file, so the read must reject the content and report it just as it
    // reported the absent file.
    dir.Write("news.prk", "not a prints file");
    EXPECT_FALSE(ReadRecordPrints(path, read, exists));
    EXPECT_FALSE(exists);
}

}  // namespace
