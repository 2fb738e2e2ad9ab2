// SPDX-License-Identifier: GPL-3.0-or-later
// The records in flight, as the status store keeps them beside the status file: what a run
// marks reaches the next load, the status file is never touched by it, and whatever a project
// folder holds at the in-flight file's name is read without harm.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "project/InFlightFile.h"
#include "project/ProjectFile.h"
#include "project/RecordStatus.h"
#include "project/StatusFileStore.h"
#include "support/TestFrontEnd.h"

namespace {

namespace fs = std::filesystem;

constexpr char kMark[] = "TVINFL1\n";

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A saved project whose status file holds every kind of flag byte, reserved bits included.
class InFlightStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Project.PathName = Dir.Write("p.prj", "[Settings]\nMessageFile=m.txt\nHelperFile=p.prh\n");
        Project.StatusPath = "p.prh";
        Store.ClearRecordFlags();
        Store.SetRecordCount(kRecords);
        for (int i = 0; i < kRecords; ++i)
            Store.SetRecordFlag(i, static_cast<std::uint8_t>(i * 37));
        ASSERT_TRUE(Store.WriteStatusFile().Ok());
        StatusBytes = StatusFile();
    }

    std::string StatusFile() const { return CTempDir::Read(Dir.File("p.prh")); }
    std::string InFlightFile() const { return Dir.File("p.prf"); }
    bool InFlightFileExists() const { return fs::exists(fs::symlink_status(InFlightFile())); }
    // What a store that opens the project now finds.
    std::vector<int> Reloaded() {
        CStatusFileStore fresh(Project);
        EXPECT_TRUE(fresh.ReadStatusFile().Ok());
        return fresh.InFlightRecords();
    }

    static constexpr int kRecords = 300;
    CTempDir Dir;
    CProjectFile Project;
    CStatusFileStore Store{Project};
    std::string StatusBytes;
};

TEST_F(InFlightStoreTest, WhatIsMarkedReachesTheNextLoadAndTheStatusFileStaysAsItWas) {
    EXPECT_TRUE(Reloaded().empty());
    EXPECT_FALSE(InFlightFileExists());
    // A record past the list still has its place in the status file.
    for (int index : {9, 0, 31999, 8, 7, 250})
        ASSERT_TRUE(Store.SetInFlight(index, true).Ok()) << index;
    ASSERT_TRUE(Store.SetInFlight(8, false).Ok());
    ASSERT_TRUE(Store.SetInFlight(250, false).Ok());
    ASSERT_TRUE(Store.SetInFlight(250, false).Ok());
    ASSERT_TRUE(Store.SyncStatusFile().Ok());

    const std::vector<int> expected = {0, 7, 9, 31999};
    EXPECT_EQ(Store.InFlightRecords(), expected);
    EXPECT_EQ(Reloaded(), expected);
    EXPECT_EQ(StatusFile(), StatusBytes);
    // Writing the statuses whole keeps them in flight.
    ASSERT_TRUE(Store.WriteStatusFile().Ok());
    EXPECT_EQ(Reloaded(), expected);
    EXPECT_EQ(StatusFile(), StatusBytes);
}

// A record out of the status file's places is refused and changes nothing.
TEST_F(InFlightStoreTest, ARecordWithoutAPlaceIsRefused) {
    ASSERT_TRUE(Store.SetInFlight(4, true).Ok());
    for (int index : {-1, static_cast<int>(kStatusFileSize), 1 << 30}) {
        SCOPED_TRACE(index);
        const CResult refused = Store.SetInFlight(index, true);
        EXPECT_TRUE(refused.Failed());
        EXPECT_EQ(refused.Kind, ErrorKind::LocalFile);
    }
    EXPECT_EQ(Store.InFlightRecords(), std::vector<int>{4});
    EXPECT_EQ(Reloaded(), std::vector<int>{4});
}

TEST_F(InFlightStoreTest, EachWayOfClearingLeavesNothingInFlightOnTheDisk) {
    struct Case {
        const char* What;
        std::function<void(CStatusFileStore&)> Clear;
        std::vector<int> Left;
    };
    const std::vector<Case> cases = {
        {"cleared", [](CStatusFileStore& s) { EXPECT_TRUE(s.ClearInFlight().Ok()); }, {}},
        // The statuses were none already: the status file is only flushed.
        {"statuses cleared, written if changed",
         [](CStatusFileStore& s) {
             s.ClearStatusFrom(0);
             EXPECT_TRUE(s.WriteStatusFileIfChanged().Ok());
         },
         {}},
        {"statuses cleared, written",
         [](CStatusFileStore& s) {
             s.ClearStatusFrom(0);
             EXPECT_TRUE(s.WriteStatusFile().Ok());
         },
         {}},
        {"statuses cleared from record 5",
         [](CStatusFileStore& s) {
             s.ClearStatusFrom(5);
             EXPECT_TRUE(s.WriteStatusFileIfChanged().Ok());
         },
         {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        for (int i = 0; i < kRecords; ++i)
            Store.SetRecordFlag(i, kSelectedBit);
        ASSERT_TRUE(Store.WriteStatusFile().Ok());
        for (int index : {3, 5, 200})
            ASSERT_TRUE(Store.SetInFlight(index, true).Ok());
        c.Clear(Store);
        EXPECT_EQ(Store.InFlightRecords(), c.Left);
        EXPECT_EQ(Reloaded(), c.Left);
        EXPECT_EQ(InFlightFileExists(), !c.Left.empty());
        // Marking goes on as before.
        ASSERT_TRUE(Store.SetInFlight(7, true).Ok());
        std::vector<int> withSeven = c.Left;
        withSeven.push_back(7);
        EXPECT_EQ(Reloaded(), withSeven);
        ASSERT_TRUE(Store.ClearInFlight().Ok());
    }
}

// Saved under another name the records in flight go along; saved over a project that had
// some, none of that project's stay behind.
TEST_F(InFlightStoreTest, ASaveWritesTheInFlightFileOfTheStatusFileItWrites) {
    ASSERT_TRUE(Store.SetInFlight(12, true).Ok());
    Project.StatusPath = "q.prh";
    ASSERT_TRUE(Store.WriteStatusFile().Ok());
    CProjectFile other;
    other.PathName = Project.PathName;
    other.StatusPath = "q.prh";
    CStatusFileStore reopened(other);
    ASSERT_TRUE(reopened.ReadStatusFile().Ok());
    EXPECT_EQ(reopened.InFlightRecords(), std::vector<int>{12});

    Dir.Write("r.prf", std::string(kMark) + std::string(kInFlightBytes, '\xff'));
    ASSERT_TRUE(Store.ClearInFlight().Ok());
    Project.StatusPath = "r.prh";
    ASSERT_TRUE(Store.WriteStatusFile().Ok());
    EXPECT_FALSE(fs::exists(Dir.File("r.prf")));
}

// A dry run's store and a project not saved yet keep the records in memory only.
TEST_F(InFlightStoreTest, WithoutAFileOfItsOwnTheStoreKeepsThemInMemory) {
    struct Case {
        const char* What;
        std::function<void(CStatusFileStore&, CProjectFile&)> Make;
    };
    const std::vector<Case> cases = {
        {"read-only", [](CStatusFileStore& s, CProjectFile&) { s.SetReadOnly(true); }},
        {"not saved", [](CStatusFileStore&, CProjectFile& p) { p.PathName.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        CProjectFile project = Project;
        CStatusFileStore store(project);
        store.ClearRecordFlags();
        c.Make(store, project);
        ASSERT_TRUE(store.SetInFlight(2, true).Ok());
        EXPECT_EQ(store.InFlightRecords(), std::vector<int>{2});
        EXPECT_TRUE(store.SyncStatusFile().Ok());
        EXPECT_FALSE(InFlightFileExists());
        ASSERT_TRUE(store.ClearInFlight().Ok());
        EXPECT_TRUE(store.InFlightRecords().empty());
    }
}

// The project folder is someone else's: whatever stands at the in-flight file's name is read
// without harm, names no record outside the status file's places, and is replaced by the
// store's own file, never written through (a link's target stays as it was).
TEST_F(InFlightStoreTest, WhatEverStandsAtItsNameIsReadWithoutHarm) {
    const std::string outside = Dir.Write("outside.txt", std::string(kMark) + "\x01\x01");
    std::vector<int> everyPlace;
    for (int i = 0; i < static_cast<int>(kStatusFileSize); ++i)
        everyPlace.push_back(i);
    struct Case {
        const char* What;
        std::function<void(const std::string& path)> Make;
        std::vector<int> Read;
    };
    const std::vector<Case> cases = {
        {"empty", [](const std::string& p) { WriteBytes(p, ""); }, {}},
        {"another file's bytes",
         [](const std::string& p) { WriteBytes(p, std::string(5000, '\xff')); },
         {}},
        {"the mark alone", [](const std::string& p) { WriteBytes(p, kMark); }, {}},
        {"cut short",
         [](const std::string& p) { WriteBytes(p, std::string(kMark) + "\x81"); },
         {0, 7}},
        {"every bit set, and far too long",
         [](const std::string& p) {
             WriteBytes(p, std::string(kMark) + std::string(1 << 20, '\xff'));
         },
         everyPlace},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, {}},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, {}},
        {"a link to a file of ours outside",
         [&outside](const std::string& p) { fs::create_symlink(outside, p); },
         {}},
        {"a dangling link",
         [](const std::string& p) { fs::create_symlink("/nonexistent/x", p); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(InFlightFile());
        c.Make(InFlightFile());
        CStatusFileStore store(Project);
        ASSERT_TRUE(store.ReadStatusFile().Ok());
        const std::vector<int> read = store.InFlightRecords();
        EXPECT_EQ(read, c.Read);
        for (int index : read)
            ASSERT_TRUE(index >= 0 && index < static_cast<int>(kStatusFileSize)) << index;

        // Marking a record replaces it with the store's own file, wherever it can.
        const CResult marked = store.SetInFlight(1, true);
        if (fs::is_directory(fs::symlink_status(InFlightFile()))) {
            EXPECT_TRUE(marked.Failed());
            EXPECT_EQ(marked.Kind, ErrorKind::LocalFile);
        } else {
            ASSERT_TRUE(marked.Ok()) << EnglishText(marked.Sentence);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(InFlightFile())));
            std::vector<int> expected = c.Read;
            expected.push_back(1);
            std::sort(expected.begin(), expected.end());
            expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
            EXPECT_EQ(Reloaded(), expected);
        }
        EXPECT_EQ(CTempDir::Read(outside), std::string(kMark) + "\x01\x01");
        EXPECT_EQ(StatusFile(), StatusBytes);
    }
}

}  // namespace
