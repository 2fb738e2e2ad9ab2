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

TEST(RecordPrintsTest, APrintFollowsTheValuesFieldByField) {
    const std::uint64_t ann = RecordPrint({"Ann", "ann@example.com"});
    EXPECT_EQ(RecordPrint({"Ann", "ann@example.com", "", ""}), ann);
    EXPECT_NE(RecordPrint({"Ann", "ann@example.org"}), ann);
    EXPECT_NE(RecordPrint({"Anna", "nn@example.com"}), RecordPrint({"Ann", "ann@example.com"}));
    EXPECT_NE(RecordPrint({"", "Ann", "ann@example.com"}), ann);
}

TEST(RecordPrintsTest, OnlyRecordsWithStatusesOrUnselectedMustKeepTheirPlace) {
    const struct {
        const char* What;
        Flags Bytes;
        Prints Kept, Now;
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
    Prints read;
    bool exists = true;
    EXPECT_FALSE(ReadRecordPrints(path, read, exists));
    EXPECT_FALSE(exists);

    const Prints prints = {0, 1, 0xFEDCBA9876543210ULL, RecordPrint({"x"})};
    ASSERT_TRUE(WriteRecordPrints(path, prints).Ok());
    ASSERT_TRUE(ReadRecordPrints(path, read, exists));
    EXPECT_EQ(read, prints);

    dir.Write("news.prk", "not a prints file");
    EXPECT_FALSE(ReadRecordPrints(path, read, exists));
    EXPECT_FALSE(exists);
}

}  // namespace
