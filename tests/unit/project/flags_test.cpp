// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "list_fixture.h"

namespace {

class FlagsTest : public ListDocTest {
protected:
    void SetUp() override {
        ListDocTest::SetUp();
        ASSERT_TRUE(Load("Name\nann\nbob\ncid\n"));
        Window.StatusTexts.clear();
        ListView.Redraws = 0;
    }
};

TEST_F(FlagsTest, SelectAllAndUnselectAllCoverTheListOnly) {
    Doc.SetRecordFlag(1, 0x70 | StatusSent);  // reserved bits and a status survive
    Doc.SetRecordFlag(3, 0);                  // beyond the list
    Doc.SelectAll();
    EXPECT_EQ(Doc.GetSelectedCount(), 3);
    EXPECT_EQ(Window.LastStatus(), "3 Selected");
    EXPECT_EQ(Doc.GetRecordFlag(1), kSelectedBit | 0x70 | StatusSent);
    EXPECT_EQ(Doc.GetRecordFlag(3), 0);
    EXPECT_EQ(ListView.Redraws, 1);
    EXPECT_TRUE(Doc.IsModified());

    Doc.SetRecordFlag(3, kSelectedBit);  // never counted
    Doc.UnselectAll();
    EXPECT_EQ(Window.LastStatus(), "0 Selected");
    EXPECT_EQ(Doc.GetRecordFlag(1), 0x70 | StatusSent);
    EXPECT_EQ(Doc.GetRecordFlag(3), kSelectedBit);
    EXPECT_EQ(ListView.Redraws, 2);
    Doc.UpdateSelectedCount(-1);
    EXPECT_EQ(Doc.GetSelectedCount(), 0);
}

TEST_F(FlagsTest, ToggleTwiceRestoresSelectionAndCount) {
    Doc.SelectAll();
    Doc.ToggleSelected(2);
    EXPECT_EQ(Doc.IsSelected(2), 0);
    EXPECT_EQ(Window.LastStatus(), "2 Selected");
    Doc.ToggleSelected(2);
    EXPECT_EQ(Doc.IsSelected(2), 1);
    EXPECT_EQ(Window.LastStatus(), "3 Selected");
    EXPECT_EQ(ListView.Redraws, 1);  // only SelectAll repaints; the view redraws its click
}

TEST_F(FlagsTest, SetRecordStatusKeepsTheOtherBitsAndShowsTheRecord) {
    Doc.SetRecordFlag(1, kSelectedBit | 0x50 | StatusPaused);
    Doc.SetModifiedFlag(false);
    Doc.SetRecordStatus(1, 0xF0 | StatusSent);
    EXPECT_EQ(Doc.GetRecordFlag(1), kSelectedBit | 0x50 | StatusSent);
    EXPECT_EQ(Doc.GetRecordStatus(1), StatusSent);
    EXPECT_EQ(ListView.ShownRecords, std::vector<int>{1});
    EXPECT_FALSE(Doc.IsModified());
    EXPECT_TRUE(Window.StatusTexts.empty());
}

TEST_F(FlagsTest, ClearStatusFromKeepsSelectionAndEarlierStatuses) {
    Doc.SetRecordFlag(0, kSelectedBit | StatusSent);
    Doc.SetRecordFlag(1, kSelectedBit | 0x20 | StatusBadAddress);
    Doc.SetRecordFlag(2, StatusPaused);
    Doc.ClearStatusFrom(1);
    EXPECT_EQ(Doc.GetRecordFlag(0), kSelectedBit | StatusSent);
    EXPECT_EQ(Doc.GetRecordFlag(1), kSelectedBit | 0x20);
    EXPECT_EQ(Doc.GetRecordFlag(2), 0);
    EXPECT_EQ(Window.LastStatus(), "2 Selected");
    EXPECT_EQ(ListView.Redraws, 1);
    EXPECT_TRUE(Doc.IsModified());
}

TEST_F(FlagsTest, UpdateSelectedCountMarksModifiedWithoutAWindow) {
    Doc.SetMainWindow(nullptr);
    Doc.SetModifiedFlag(false);
    Doc.UpdateSelectedCount(7);
    EXPECT_EQ(Doc.GetSelectedCount(), 7);
    EXPECT_TRUE(Doc.IsModified());
}

TEST_F(FlagsTest, OutOfRangeIndexesAreIgnored) {
    for (int index : {-1, static_cast<int>(kStatusFileSize)}) {
        Doc.ToggleSelected(index);
        Doc.SetRecordStatus(index, StatusSent);
        EXPECT_EQ(Doc.IsSelected(index), 0);
        EXPECT_EQ(Doc.GetRecordStatus(index), StatusNone);
    }
}

TEST(FlagsWithoutBlocksTest, OperationsOnAnEmptyDocumentDoNothing) {
    // A list loaded into a document that was never reset: records without the blocks
    // behind them.
    CTempDir dir;
    CTavrolinDoc doc;
    ASSERT_TRUE(
        doc.LoadList(dir.Write("list.txt", "Email\na@x.org\nb@x.org\nc@x.org\n"), ListTypeTab));
    ASSERT_EQ(doc.GetRecordCount(), 3);
    doc.SelectAll();
    doc.ToggleSelected(0);
    doc.SetRecordStatus(0, StatusSent);
    doc.ClearStatusFrom(0);
    EXPECT_EQ(doc.IsSelected(0), 0);
    EXPECT_EQ(doc.GetSelectedCount(), 0);
}

class StatusFileTest : public FlagsTest {
protected:
    void SetUp() override {
        FlagsTest::SetUp();
        Doc.SetStatusFile(Dir.File("news.prh"));
    }
};

TEST_F(StatusFileTest, WritesAll32000BytesForAShortList) {
    Doc.SetRecordFlag(0, kSelectedBit);
    Doc.SetRecordFlag(31999, 0x7F);  // beyond the list, kept all the same
    ASSERT_TRUE(Doc.WriteStatusFile());
    const std::string bytes = CTempDir::Read(Doc.GetStatusFile());
    ASSERT_EQ(bytes.size(), kStatusFileSize);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), kSelectedBit);
    EXPECT_EQ(bytes[31999], 0x7F);
    EXPECT_EQ(bytes.find_first_not_of('\0', 1), 31999u);
}

TEST_F(StatusFileTest, ReservedBitsSurviveAReadAndWrite) {
    std::string bytes(kStatusFileSize, '\0');
    bytes[0] = static_cast<char>(0x70 | StatusSent);
    bytes[2] = static_cast<char>(kSelectedBit | 0x10);
    Dir.Write("news.prh", bytes);
    ASSERT_TRUE(Doc.ReadStatusFile());
    Doc.SelectAll();
    Doc.UnselectAll();
    Doc.ClearStatusFrom(0);
    Doc.SetRecordStatus(0, StatusSent);
    ASSERT_TRUE(Doc.WriteStatusFile());
    EXPECT_EQ(CTempDir::Read(Doc.GetStatusFile()), bytes.replace(2, 1, 1, '\x10'));
}

TEST_F(StatusFileTest, AShortFileSetsOnlyItsBytes) {
    Doc.ClearRecordFlags();
    Dir.Write("news.prh", std::string(10, static_cast<char>(kSelectedBit | StatusSent)));
    ASSERT_TRUE(Doc.ReadStatusFile());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Doc.GetRecordFlag(i), kSelectedBit | StatusSent) << i;
    EXPECT_EQ(Doc.GetRecordFlag(10), 0);
}

TEST_F(StatusFileTest, ALongerFileIsCutAt32000Bytes) {
    Dir.Write("news.prh", std::string(kStatusFileSize + 100, '\x01'));
    ASSERT_TRUE(Doc.ReadStatusFile());
    EXPECT_EQ(Doc.GetRecordFlagCount(), kStatusFileSize);
    EXPECT_EQ(Doc.GetRecordFlag(static_cast<int>(kStatusFileSize) - 1), 1);
}

TEST_F(StatusFileTest, AMissingFileLeavesTheFlags) {
    Doc.SetRecordFlag(1, kSelectedBit);
    EXPECT_FALSE(Doc.ReadStatusFile());
    EXPECT_EQ(Doc.GetRecordFlag(1), kSelectedBit);
    Doc.SetStatusFile("");
    EXPECT_FALSE(Doc.ReadStatusFile());
    EXPECT_FALSE(Doc.WriteStatusFile());
}

TEST_F(StatusFileTest, AFileThatCannotBeCreatedFailsAndLeavesTheOldOne) {
    Dir.Write("news.prh", "old");
    Doc.SetStatusFile(Dir.File("no-such-folder/news.prh"));
    EXPECT_FALSE(Doc.WriteStatusFile());
    EXPECT_EQ(CTempDir::Read(Dir.File("news.prh")), "old");
}

TEST_F(StatusFileTest, ARelativeNameIsTakenBesideTheProject) {
    Doc.SetPathName(Dir.File("news.prj"));
    Doc.SetStatusFile("news.prh");
    Doc.SetRecordFlag(0, StatusPaused);
    ASSERT_TRUE(Doc.WriteStatusFile());
    EXPECT_EQ(std::filesystem::file_size(Dir.File("news.prh")), kStatusFileSize);
}

class PersistFlagTest : public StatusFileTest {
protected:
    void SetUp() override {
        StatusFileTest::SetUp();
        Doc.SetPathName(Dir.File("news.prj"));
    }
};

TEST_F(PersistFlagTest, WritesOnlyThatByteInPlace) {
    std::string onDisk(kStatusFileSize, '\x05');
    Dir.Write("news.prh", onDisk);
    Doc.ClearRecordFlags();
    Doc.SetRecordFlag(2, kSelectedBit | StatusSent);
    ASSERT_TRUE(Doc.PersistRecordFlag(2));
    onDisk[2] = static_cast<char>(kSelectedBit | StatusSent);
    EXPECT_EQ(CTempDir::Read(Doc.GetStatusFile()), onDisk);
}

TEST_F(PersistFlagTest, AMissingOrShortFileIsWrittenWhole) {
    for (bool present : {false, true}) {
        std::filesystem::remove(Doc.GetStatusFile());
        if (present)
            Dir.Write("news.prh", "short");
        Doc.SetRecordFlag(1, StatusBadAddress);
        ASSERT_TRUE(Doc.PersistRecordFlag(1));
        const std::string bytes = CTempDir::Read(Doc.GetStatusFile());
        ASSERT_EQ(bytes.size(), kStatusFileSize) << present;
        EXPECT_EQ(bytes[1], StatusBadAddress);
    }
}

// The run keeps the file open between records; a save replaces the file, and later records
// must reach the new one.
TEST_F(PersistFlagTest, RecordsAfterTheFileWasReplacedReachTheNewFile) {
    Dir.Write("news.prh", std::string(kStatusFileSize, '\0'));
    Doc.ClearRecordFlags();
    Doc.SetRecordFlag(0, StatusSent);
    ASSERT_TRUE(Doc.PersistRecordFlag(0));
    ASSERT_TRUE(Doc.WriteStatusFile());
    Doc.SetRecordFlag(1, StatusPaused);
    ASSERT_TRUE(Doc.PersistRecordFlag(1));
    const std::string bytes = CTempDir::Read(Doc.GetStatusFile());
    EXPECT_EQ(bytes[0], StatusSent);
    EXPECT_EQ(bytes[1], StatusPaused);
}

TEST_F(PersistFlagTest, NothingIsWrittenWithoutAStatusFileOrProject) {
    Doc.SetStatusFile("");
    EXPECT_TRUE(Doc.PersistRecordFlag(0));
    // An unsaved project must not write into the status file of the project before it.
    Doc.SetStatusFile(Dir.File("news.prh"));
    Doc.SetPathName("");
    EXPECT_TRUE(Doc.PersistRecordFlag(0));
    EXPECT_FALSE(std::filesystem::exists(Doc.GetStatusFile()));
}

}  // namespace
