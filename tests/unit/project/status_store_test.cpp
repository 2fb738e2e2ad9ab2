// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/CoreText.h"

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "platform/ProfileFile.h"
#include "project/ProjectFile.h"
#include "project/RecordStatus.h"
#include "project/StatusFileStore.h"
#include "support/TestFrontEnd.h"

namespace {

// Counts what the store tells its observer.
class CCountingObserver : public IStatusObserver {
public:
    void RecordStatusChanged(int index) override { Shown.push_back(index); }
    void RecordFlagsChanged() override { ++Redraws; }
    void SelectedCountChanged(long count) override { Counts.push_back(count); }
    std::vector<int> Shown;
    int Redraws = 0;
    std::vector<long> Counts;
};

// A store over a saved project of recordCount records, with its status file written.
class StatusStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Project.PathName = Dir.Write(
            "p.prj", "[Settings]\nMessageFile=m.txt\nHelperFile=p.prh\nLastIndexSent=0\n");
        Project.StatusPath = "p.prh";
        Store.SetObserver(&Observer);
        Store.ClearRecordFlags();
        Store.SetRecordCount(kRecords);
        ASSERT_TRUE(Store.WriteStatusFile().Ok());
    }

    std::string OnDisk() const { return CTempDir::Read(Dir.File("p.prh")); }

    static constexpr int kRecords = 4000;
    CTempDir Dir;
    CProjectFile Project;
    CStatusFileStore Store{Project};
    CCountingObserver Observer;
};

// Every write says why it failed: the system's number where the system refused it.
TEST_F(StatusStoreTest, WritesThatFailAreFailuresWithTheReason) {
    struct Case {
        const char* What;
        std::string ProjectPath;
        std::string StatusPath;
        int Number;  // -1: any
    };
    const std::vector<Case> cases = {
        {"no status file named", Dir.File("p.prj"), "", 0},
        {"a status file in a missing folder", Dir.File("p.prj"), "gone/p.prh", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Project.PathName = c.ProjectPath;
        Project.StatusPath = c.StatusPath;
        for (const CResult& result :
             {Store.WriteStatusFile(), Store.WriteStatusFileIfChanged(), Store.ReadStatusFile()}) {
            EXPECT_TRUE(result.Failed());
            EXPECT_EQ(result.Kind, ErrorKind::LocalFile);
            EXPECT_EQ(result.Number, c.Number);
            EXPECT_FALSE(EnglishText(result.Sentence).empty());
        }
    }

    // The resume index of a project file whose folder is gone.
    Project.PathName = Dir.File("gone/p.prj");
    Store.SetResumeIndex(3);
    const CResult resume = Store.PersistResumeIndex();
    EXPECT_TRUE(resume.Failed());
    EXPECT_NE(EnglishText(resume.Sentence).find(Project.PathName), std::string::npos)
        << EnglishText(resume.Sentence);
}

TEST_F(StatusStoreTest, AReadOnlyStoreWritesNothingAndSucceeds) {
    Store.SetReadOnly(true);
    Store.SetRecordStatus(0, StatusSent);
    Store.SetResumeIndex(5);
    EXPECT_TRUE(Store.PersistRecordFlag(0).Ok());
    EXPECT_TRUE(Store.PersistResumeIndex().Ok());
    EXPECT_TRUE(Store.WriteStatusFile().Ok());
    EXPECT_TRUE(Store.WriteStatusFileIfChanged().Ok());
    EXPECT_EQ(OnDisk(), std::string(kStatusFileSize, '\0'));
    EXPECT_EQ(GetProfileInt(Project.PathName, "Settings", "LastIndexSent", -1), 0);
}

// A run's worker writes statuses while the window toggles the same records' selection: no
// change of either is lost, in memory or in the status file, and the count stays right.
TEST_F(StatusStoreTest, StatusesAndSelectionChangedFromTwoThreadsAreAllKept) {
    Store.SelectAll();
    std::thread run([this] {
        for (int i = 0; i < kRecords; ++i) {
            Store.SetRecordStatus(i, StatusSent);
            EXPECT_TRUE(Store.PersistRecordFlag(i).Ok()) << i;
            Store.SetResumeIndex(i + 1);
        }
        EXPECT_TRUE(Store.SyncStatusFile().Ok());
    });
    // Each record toggled twice: selected again at the end.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < kRecords; ++i) {
            Store.ToggleSelected(i);
            (void)Store.IsSelected(i);
        }
    run.join();

    for (int i = 0; i < kRecords; ++i) {
        ASSERT_EQ(Store.GetRecordFlag(i), kSelectedBit | StatusSent) << i;
        ASSERT_EQ(Store.GetRecordStatus(i), StatusSent) << i;
    }
    EXPECT_EQ(Store.GetSelectedCount(), kRecords);
    EXPECT_EQ(Store.GetResumeIndex(), kRecords);
    // Written out, the status file holds the same.
    ASSERT_TRUE(Store.WriteStatusFileIfChanged().Ok());
    const std::string disk = OnDisk();
    for (int i = 0; i < kRecords; ++i)
        ASSERT_EQ(static_cast<unsigned char>(disk[static_cast<std::size_t>(i)]),
                  kSelectedBit | StatusSent)
            << i;
    EXPECT_EQ(Observer.Shown.size(), static_cast<std::size_t>(kRecords));
}

// The project file as the project holds it: its keys read, written back unchanged with the
// lines it does not know, and a value it cannot hold refused without touching the file.
TEST(ProjectFileTest, KeysAreReadAndWrittenBackAsTheyWere) {
    CTempDir dir;
    const std::string text =
        "; made by hand\r\n[Settings]\r\nMessageFile=m.txt\r\nDBFile=list.csv\r\nDBFileType=3\r\n"
        "DBDelimiter=semicolon\r\nEmailFieldString=Mail\r\nEmailFieldIndex=1\r\n"
        "HelperFile=p.prh\r\nLastIndexSent=4\r\nOther=kept\r\n[List]\r\nSize=12\r\n"
        "Modified=34\r\nSha256=abc\r\n";
    const std::string path = dir.Write("p.prj", text);
    CProjectFile project;
    int resume = -1;
    ASSERT_TRUE(project.Load(path, resume).Ok());
    EXPECT_EQ(resume, 4);
    EXPECT_EQ(project.ListFileType, ListTypeCsv);
    EXPECT_EQ(project.ListDelimiter, ';');
    EXPECT_EQ(project.ListStamp.Sha256, "abc");
    EXPECT_EQ(project.ListStamp.Size, 12u);
    EXPECT_EQ(project.ListFilePath(), dir.File("list.csv"));

    ASSERT_TRUE(project.Save(path, 4).Ok());
    EXPECT_EQ(CTempDir::Read(path), text);

    project.EmailFieldName = "Mail\nInjected=1";
    const CResult refused = project.Save(path, 4);
    EXPECT_TRUE(refused.Failed());
    EXPECT_EQ(refused.Kind, ErrorKind::LocalFile);
    EXPECT_EQ(CTempDir::Read(path), text);

    // Missing keys leave no project path behind.
    for (const std::string keys :
         {"[Settings]\nHelperFile=p.prh\n", "[Settings]\nMessageFile=m.txt\n"}) {
        CProjectFile broken;
        EXPECT_TRUE(broken.Load(dir.Write("b.prj", keys), resume).Failed()) << keys;
        EXPECT_EQ(broken.PathName, "") << keys;
    }
}

}  // namespace
