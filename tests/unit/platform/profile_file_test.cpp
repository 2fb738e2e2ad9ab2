// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProfileFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/TestFrontEnd.h"

namespace {

// Checks reading and writing of INI-style profile files, both through the one-call functions and
// through CProfileFile. Tables pair a file's text with a section and key and give the value to be
// read, or the whole text expected after a write. CProfileFile loads a file, takes changes in
// memory and puts them on disk only with Save. Single tests cover missing files and folders,
// numbers, refused values, deleting, links and file modes.
struct ReadCase {
    const char* Name;
    const char* Content;
    const char* Section;
    const char* Key;
    const char* Expected;
};

// Adds nothing to the base class; it only gives the read table a suite of its own.
class ProfileReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadTest, GetStringFindsValue) {
    const ReadCase& c = GetParam();
    CTempDir dir;
    const std::string path = dir.Write("p.ini", c.Content);
    // The default is a text that none of the files holds, so finding it means the key was not
    // seen.
    EXPECT_EQ(GetProfileString(path, c.Section, c.Key, "<default>"), c.Expected);
}

// Blanks around a value are trimmed, but those inside a matching pair of quotes stay. A key with
// nothing after "=" exists and gives the empty string, not the default. The case names become part
// of the test names, so they must be unique and hold no blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileReadTest,
    testing::Values(
        ReadCase{"Plain", "[Settings]\nRealName=Ann\n", "Settings", "RealName", "Ann"},
        ReadCase{"SectionAndKeyIgnoreCase", "[settings]\nREALNAME=Ann\n", "SETTINGS", "realname",
                 "Ann"},
        ReadCase{"BlanksAroundKeyAndValueTrimmed", "  [ Settings ]  \n  RealName  =  Ann Lee \t\n",
                 "Settings", "RealName", "Ann Lee"},
        ReadCase{"MatchingQuotesRemoved", "[S]\nK=\"  quoted  \"\n", "S", "K", "  quoted  "},
        ReadCase{"SingleQuoteKept", "[S]\nK=\"half\n", "S", "K", "\"half"},
        ReadCase{"EmptyValueIsNotDefault", "[S]\nK=\n", "S", "K", ""},
        ReadCase{"EqualsInsideValueKept", "[S]\nK=a=b\n", "S", "K", "a=b"},
        ReadCase{"FirstOfDuplicateKeys", "[S]\nK=one\nK=two\n", "S", "K", "one"},
        ReadCase{"CrLfLineEnds", "[S]\r\nK=v\r\n", "S", "K", "v"},
        ReadCase{"LastLineWithoutLineEnd", "[S]\nK=v", "S", "K", "v"},
        ReadCase{"KeyOfOtherSectionNotSeen", "[A]\nK=a\n[B]\nOther=b\n", "B", "K", "<default>"},
        ReadCase{"KeyBeforeAnySectionNotSeen", "K=top\n[S]\n", "S", "K", "<default>"},
        ReadCase{"CommentIsNoKey", "[S]\n;K=commented\n", "S", "K", "<default>"},
        ReadCase{"MissingSection", "[Other]\nK=v\n", "S", "K", "<default>"},
        ReadCase{"Utf8MarkBeforeFirstSection", "\xEF\xBB\xBF[S]\nK=v\n", "S", "K", "v"}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// A file that is not there reads like an empty one: no error, just the defaults.
TEST(ProfileFileTest, MissingFileGivesDefaults) {
    CTempDir dir;
    const std::string path = dir.File("absent.ini");
    EXPECT_EQ(GetProfileString(path, "S", "K", "dflt"), "dflt");
    EXPECT_EQ(GetProfileInt(path, "S", "K", 7), 7);
    EXPECT_FALSE(CProfileFile(path).HasSection("S"));
}

TEST(ProfileFileTest, FolderReadsAsAnEmptyProfileAndCannotBeSaved) {
    CTempDir dir;
    CProfileFile profile(dir.Path().string());
    EXPECT_EQ(profile.GetString("S", "K", "dflt"), "dflt");
    // Succeeds because it only changes the profile in memory; the folder gets in the way when Save
    // has to write.
    EXPECT_TRUE(profile.SetString("S", "K", "v"));
    EXPECT_FALSE(profile.Save());
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path()));
}

TEST(ProfileFileTest, IntegerReaderTakesSignAndLeadingDigits) {
    struct IntCase {
        const char* Value;  // nullptr: no such key
        int Expected;
    };
    // An empty value gives the default, here 99, as a missing key does, while text without leading
    // digits gives 0. Numbers beyond the range of int stop at its ends: 99999999999 becomes
    // 2147483647.
    const IntCase cases[] = {
        {"-1", -1},
        {"12abc", 12},
        {"abc", 0},
        {"+5", 5},
        {"  42  ", 42},
        {"", 99},
        {nullptr, 99},
        {"\"3\"", 3},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    CTempDir dir;
    for (const IntCase& c : cases) {
        // For nullptr the section is still written, so that only the key is missing.
        const std::string content = c.Value ? std::string("[S]\nN=") + c.Value + "\n" : "[S]\n";
        const std::string path = dir.Write("n.ini", content);
        EXPECT_EQ(GetProfileInt(path, "S", "N", 99), c.Expected)
            << "value " << (c.Value ? c.Value : "(missing)");
    }
}

// One write: the file before, the value set, and the complete bytes expected afterwards.
struct WriteCase {
    const char* Name;
    const char* Before;  // nullptr: no file yet
    const char* Section;
    const char* Key;
    const char* Value;
    const char* After;
};

class ProfileWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWriteTest, WriteChangesOnlyItsKey) {
    const WriteCase& c = GetParam();
    CTempDir dir;
    const std::string path = c.Before ? dir.Write("p.ini", c.Before) : dir.File("p.ini");
    ASSERT_TRUE(WriteProfileString(path, c.Section, c.Key, c.Value));
    // Comparing the whole file catches any change to comments, blank lines, line ends or other
    // sections.
    EXPECT_EQ(CTempDir::Read(path), c.After);
    EXPECT_EQ(GetProfileString(path, c.Section, c.Key, "<default>"), c.Value);
}

// A replaced line keeps its key's spelling and the blanks around "=". A new key goes right after
// the section's last key, so before a comment that follows: "X=1", "; note" becomes "X=1", "Z=3",
// "; note". A new section is set off by one blank line, and one already at the end is used for
// that. Line ends follow the file, and a file without a final line end stays without one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWriteTest,
    testing::Values(
        WriteCase{"ReplaceInPlaceKeepsEverythingElse",
                  "; my settings\n[Settings]\nRealName=Ann\n; the server\nsmtpserver = old.host\n"
                  "Log=1\n\n[Other]\nSMTPServer=untouched\n",
                  "Settings", "SMTPServer", "new.host",
                  "; my settings\n[Settings]\nRealName=Ann\n; the server\nsmtpserver = new.host\n"
                  "Log=1\n\n[Other]\nSMTPServer=untouched\n"},
        WriteCase{"ReplaceWithEmptyValue", "[S]\nK=v\nL=w\n", "S", "K", "", "[S]\nK=\nL=w\n"},
        WriteCase{"AppendAfterLastKeyBeforeBlankLines", "[A]\nX=1\n; note\n\n\n[B]\nY=2\n", "A",
                  "Z", "3", "[A]\nX=1\nZ=3\n; note\n\n\n[B]\nY=2\n"},
        WriteCase{"AppendToLastSection", "[A]\nX=1\n", "a", "Z", "3", "[A]\nX=1\nZ=3\n"},
        WriteCase{"AppendToEmptySection", "[A]\n\n[B]\n", "A", "Z", "3", "[A]\nZ=3\n\n[B]\n"},
        WriteCase{"NewSectionAtEnd", "[A]\nX=1\n", "B", "Y", "2", "[A]\nX=1\n\n[B]\nY=2\n"},
        WriteCase{"NewSectionAfterTrailingBlankLine", "[A]\nX=1\n\n", "B", "Y", "2",
                  "[A]\nX=1\n\n[B]\nY=2\n"},
        WriteCase{"NewFile", nullptr, "Settings", "RealName", "Ann", "[Settings]\nRealName=Ann\n"},
        WriteCase{"CrLfFileStaysCrLf", "[A]\r\nX=1\r\n", "B", "Y", "2",
                  "[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n"},
        WriteCase{"CrLfReplaceInPlace", "[A]\r\nX=1\r\nW=0\r\n", "A", "X", "9",
                  "[A]\r\nX=9\r\nW=0\r\n"},
        WriteCase{"NoFinalLineEndKept", "[A]\nX=1", "A", "Y", "2", "[A]\nX=1\nY=2"},
        WriteCase{"Utf8MarkKept", "\xEF\xBB\xBF[A]\nX=1\n", "A", "X", "2",
                  "\xEF\xBB\xBF[A]\nX=2\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST(ProfileFileTest, LongValueIsKeptWhole) {
    CTempDir dir;
    const std::string path = dir.File("p.ini");
    // 714 characters, so a fixed buffer of a few hundred bytes anywhere on the way would cut it.
    const std::string longPath = "/home/ann/" + std::string(700, 'x') + ".prj";
    ASSERT_TRUE(WriteProfileString(path, "Settings", "CurrentProjectFile", longPath));
    EXPECT_EQ(GetProfileString(path, "Settings", "CurrentProjectFile", ""), longPath);
}

// A line break in a value would split the entry, and the rest would be read as a line of its own.
TEST(ProfileFileTest, ValueWithLineBreakIsRefusedAndFileUntouched) {
    CTempDir dir;
    const std::string before = "[S]\nK=old\n";
    const std::string path = dir.Write("p.ini", before);
    for (const char* value : {"two\nlines", "carriage\rreturn", "crlf\r\n"}) {
        // The first write would replace a key and the second would add one; both must be refused
        // before the file is touched.
        EXPECT_FALSE(WriteProfileString(path, "S", "K", value));
        EXPECT_FALSE(WriteProfileString(path, "S", "New", value));
        EXPECT_EQ(CTempDir::Read(path), before);
    }
    CProfileFile profile(path);
    EXPECT_FALSE(profile.SetString("S", "K", "x\ny"));
    // The refused value must not have replaced the old one in memory either.
    EXPECT_EQ(profile.GetString("S", "K", ""), "old");
}

TEST(ProfileFileTest, SeveralWritesThenOneSave) {
    CTempDir dir;
    const std::string path = dir.Write("p.ini", "[S]\nA=1\n");
    CProfileFile profile(path);
    profile.SetInt("S", "A", -4);
    profile.SetString("S", "B", "two");
    profile.SetString("T", "C", "three");
    // Reads see the pending change, although the file still holds the old value.
    EXPECT_EQ(profile.GetInt("S", "A", 0), -4);
    EXPECT_EQ(CTempDir::Read(path), "[S]\nA=1\n") << "nothing reaches the disk before Save";
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(CTempDir::Read(path), "[S]\nA=-4\nB=two\n\n[T]\nC=three\n");
}

TEST(ProfileFileTest, DeleteKeyRemovesOnlyItsLine) {
    CTempDir dir;
    const std::string path = dir.Write("p.ini", "[S]\nA=1\nB=2\n[T]\nB=3\n");
    CProfileFile profile(path);
    // Section and key are matched without regard to case, as in reading. The key of the same name
    // in [T] must survive.
    profile.DeleteKey("s", "b");
    // Deleting a key or section that does not exist changes nothing and does not spoil the later
    // Save.
    profile.DeleteKey("S", "Absent");
    profile.DeleteKey("Absent", "A");
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(CTempDir::Read(path), "[S]\nA=1\n[T]\nB=3\n");
}

TEST(ProfileFileTest, SaveLeavesNoTemporaryFileAndKeepsMode) {
    CTempDir dir;
    const std::string path = dir.Write("p.ini", "[S]\nK=v\n");
    // The mode is set by hand, so that the check below does not depend on the umask the test runs
    // with.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteProfileString(path, "S", "K", "w"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "p.ini");
    }
    // Just the profile itself may be left in the folder; a helper file forgotten by Save would be
    // counted here.
    EXPECT_EQ(files, 1);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask leaves only the permission bits, since st_mode also holds the file type.
    EXPECT_EQ(st.st_mode & 0777, 0640);
}

TEST(ProfileFileTest, SaveThroughSymbolicLinkReplacesTarget) {
    CTempDir dir;
    const std::string target = dir.Write("real.ini", "[S]\nK=v\n");
    const std::string link = dir.File("link.ini");
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(WriteProfileString(link, "S", "K", "w"));
    // Had Save put a new file in place of the link, the link would be gone and the target would
    // keep its old text.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(CTempDir::Read(target), "[S]\nK=w\n");
}

// Saving does not create folders: the write fails, and not even the first part of the path may
// appear.
TEST(ProfileFileTest, SaveIntoMissingFolderFails) {
    CTempDir dir;
    EXPECT_FALSE(WriteProfileString(dir.File("no/such/folder/p.ini"), "S", "K", "v"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
}

}  // namespace
