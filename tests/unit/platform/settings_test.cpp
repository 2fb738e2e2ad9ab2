// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/Settings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ProfileFile.h"
#include "support/TestFrontEnd.h"

namespace {

CSettings FilledSettings() {
    CSettings s;
    s.RealName = "Ann Lee";
    s.ReturnAddress = "ann@example.org";
    s.SMTPServer = "mail.example.org";
    s.Log = 1;
    s.CurrentProjectIdx = 3;
    s.CurrentProjectFile = "/home/ann/news.prj";
    s.SMTPPort = 587;
    s.SMTPSecurity = "starttls";
    s.SMTPUser = "ann";
    s.SMTPPasswordCommand = "pass show mail/ann";
    s.RateLimit = 30;
    s.SMTPAuth = "xoauth2";
    s.SMTPConnections = 4;
    s.Pipelining = "off";
    s.ArrowKeysSelect = 0;
    return s;
}

void ExpectSameSettings(const CSettings& a, const CSettings& b) {
    EXPECT_EQ(a.RealName, b.RealName);
    EXPECT_EQ(a.ReturnAddress, b.ReturnAddress);
    EXPECT_EQ(a.SMTPServer, b.SMTPServer);
    EXPECT_EQ(a.Log, b.Log);
    EXPECT_EQ(a.CurrentProjectIdx, b.CurrentProjectIdx);
    EXPECT_EQ(a.CurrentProjectFile, b.CurrentProjectFile);
    EXPECT_EQ(a.SMTPPort, b.SMTPPort);
    EXPECT_EQ(a.SMTPSecurity, b.SMTPSecurity);
    EXPECT_EQ(a.SMTPUser, b.SMTPUser);
    EXPECT_EQ(a.SMTPPasswordCommand, b.SMTPPasswordCommand);
    EXPECT_EQ(a.RateLimit, b.RateLimit);
    EXPECT_EQ(a.SMTPAuth, b.SMTPAuth);
    EXPECT_EQ(a.SMTPConnections, b.SMTPConnections);
    EXPECT_EQ(a.Pipelining, b.Pipelining);
    EXPECT_EQ(a.ArrowKeysSelect, b.ArrowKeysSelect);
}

TEST(SettingsTest, RoundTripKeepsEveryValue) {
    CTempDir dir;
    const std::string path = dir.File("tavrolin.ini");
    const CSettings written = FilledSettings();
    ASSERT_TRUE(SaveSettings(path, written));
    CSettings read;
    LoadSettings(path, read);
    ExpectSameSettings(read, written);
}

TEST(SettingsTest, MissingFileGivesDefaults) {
    CTempDir dir;
    CSettings read = FilledSettings();
    LoadSettings(dir.File("absent.ini"), read);
    ExpectSameSettings(read, CSettings{});
    EXPECT_EQ(read.CurrentProjectIdx, -1);
    EXPECT_EQ(read.SMTPPort, 25);
    EXPECT_EQ(read.SMTPSecurity, "auto");
}

TEST(SettingsTest, KeysWrittenInOrderEvenWhenEmpty) {
    CTempDir dir;
    const std::string path = dir.File("tavrolin.ini");
    ASSERT_TRUE(SaveSettings(path, CSettings{}));
    EXPECT_EQ(CTempDir::Read(path),
              "[Settings]\nRealName=\nReturnAddress=\nSMTPServer=\nLog=0\nCurrentProjectIdx=-1\n"
              "CurrentProjectFile=\nSMTPPort=25\nSMTPSecurity=auto\nSMTPUser=\n"
              "SMTPPasswordCommand=\nRateLimit=0\nSMTPTrustedCertificate=\nSMTPCAFile=\nSMTPAuth="
              "auto\nSMTPConnections=1\nPipelining=auto\nArrowKeysSelect=1\n");
}

TEST(SettingsTest, FileWithoutCurrentProjectIdxGetsMinusOneOnSave) {
    CTempDir dir;
    const std::string path =
        dir.Write("tavrolin.ini", "[Settings]\nRealName=Ann\nCurrentProjectFile=/a.prj\n");
    CSettings settings;
    LoadSettings(path, settings);
    ASSERT_TRUE(SaveSettings(path, settings));
    EXPECT_EQ(GetProfileString(path, "Settings", "CurrentProjectIdx", "missing"), "-1");
    EXPECT_EQ(GetProfileString(path, "Settings", "RealName", ""), "Ann");
}

TEST(SettingsTest, SaveKeepsOtherSectionsAndComments) {
    CTempDir dir;
    const std::string path = dir.Write(
        "tavrolin.ini", "; hand-edited\n[Recent File List]\nFile1=/a.prj\n\n[Settings]\nLog=1\n");
    ASSERT_TRUE(SaveSettings(path, FilledSettings()));
    const std::string text = CTempDir::Read(path);
    EXPECT_EQ(text.rfind("; hand-edited\n[Recent File List]\nFile1=/a.prj\n\n[Settings]\n", 0), 0u)
        << text;
}

TEST(SettingsTest, SecurityValueReadsAsKnownModeOrAuto) {
    const std::pair<const char*, const char*> cases[] = {
        {"none", "none"}, {"starttls", "starttls"}, {"TLS", "tls"}, {"ssl", "auto"},
        {"", "auto"},     {"auto", "auto"},
    };
    CTempDir dir;
    for (const auto& [stored, expected] : cases) {
        const std::string path =
            dir.Write("tavrolin.ini", std::string("[Settings]\nSMTPSecurity=") + stored + "\n");
        CSettings settings;
        LoadSettings(path, settings);
        EXPECT_EQ(settings.SMTPSecurity, expected) << "stored " << stored;
    }
}

TEST(SettingsTest, AuthValueReadsAsKnownMechanismOrAuto) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},     {"LOGIN", "login"},
        {"xoauth2", "xoauth2"}, {"OAuthBearer", "oauthbearer"},
        {"cram-md5", "auto"},   {"", "auto"},
    };
    CTempDir dir;
    for (const auto& [stored, expected] : cases) {
        const std::string path =
            dir.Write("tavrolin.ini", std::string("[Settings]\nSMTPAuth=") + stored + "\n");
        CSettings settings;
        LoadSettings(path, settings);
        EXPECT_EQ(settings.SMTPAuth, expected) << "stored " << stored;
    }
}

TEST(SettingsTest, ConnectionsReadWithinOneToTheMost) {
    const std::pair<const char*, int> cases[] = {
        {"4", 4}, {"0", 1}, {"-3", 1}, {"16", kMaxSmtpConnections}, {"500", kMaxSmtpConnections},
        {"", 1},
    };
    CTempDir dir;
    for (const auto& [stored, expected] : cases) {
        const std::string path =
            dir.Write("tavrolin.ini", std::string("[Settings]\nSMTPConnections=") + stored + "\n");
        CSettings settings;
        LoadSettings(path, settings);
        EXPECT_EQ(settings.SMTPConnections, expected) << "stored " << stored;
    }
}

// Only "off" turns pipelining off: whatever else a hand-edited file holds keeps it on.
TEST(SettingsTest, PipeliningReadsAsOffOrAuto) {
    const std::pair<const char*, const char*> cases[] = {
        {"off", "off"}, {"OFF", "off"}, {"auto", "auto"}, {"on", "auto"},
        {"0", "auto"},  {"no", "auto"}, {"", "auto"},
    };
    CTempDir dir;
    for (const auto& [stored, expected] : cases) {
        const std::string path =
            dir.Write("tavrolin.ini", std::string("[Settings]\nPipelining=") + stored + "\n");
        CSettings settings;
        LoadSettings(path, settings);
        EXPECT_EQ(settings.Pipelining, expected) << "stored " << stored;
        ASSERT_TRUE(SaveSettings(path, settings));
        EXPECT_EQ(GetProfileString(path, "Settings", "Pipelining", "missing"), expected)
            << "stored " << stored;
    }
}

TEST(SettingsTest, LongValuesComeBackWhole) {
    CTempDir dir;
    const std::string path = dir.File("tavrolin.ini");
    CSettings written;
    written.CurrentProjectFile = "/projects/" + std::string(400, 'p') + ".prj";
    written.RealName = std::string(300, 'n');
    ASSERT_TRUE(SaveSettings(path, written));
    CSettings read;
    LoadSettings(path, read);
    EXPECT_EQ(read.CurrentProjectFile, written.CurrentProjectFile);
    EXPECT_EQ(read.RealName, written.RealName);
}

TEST(SettingsTest, ValueWithLineBreakIsReportedAndCannotInjectKeys) {
    CTempDir dir;
    const std::string path = dir.File("tavrolin.ini");
    CSettings written = FilledSettings();
    ASSERT_TRUE(SaveSettings(path, written));
    written.RealName = "Ann\nSMTPServer=evil.example";
    written.SMTPUser = "bob";
    EXPECT_FALSE(SaveSettings(path, written));
    CSettings read;
    LoadSettings(path, read);
    EXPECT_EQ(read.RealName, "Ann Lee");
    EXPECT_EQ(read.SMTPServer, "mail.example.org");
    EXPECT_EQ(read.SMTPUser, "bob") << "the other values are still saved";
}

TEST(SettingsTest, SaveCreatesMissingSettingsFolder) {
    CTempDir dir;
    const std::string path = dir.File("config/tavrolin/tavrolin.ini");
    ASSERT_TRUE(SaveSettings(path, FilledSettings()));
    CSettings read;
    LoadSettings(path, read);
    EXPECT_EQ(read.SMTPServer, "mail.example.org");
}

TEST(SettingsTest, NoPasswordKeyIsEverWritten) {
    CTempDir dir;
    const std::string path = dir.File("tavrolin.ini");
    ASSERT_TRUE(SaveSettings(path, FilledSettings()));
    const std::string text = CTempDir::Read(path);
    EXPECT_EQ(text.find("Password="), std::string::npos) << text;
}

class RecentFileListTest : public testing::Test {
protected:
    CTempDir Dir;
    std::string Path = Dir.File("tavrolin.ini");

    static std::vector<std::string> Files(std::initializer_list<const char*> names) {
        return {names.begin(), names.end()};
    }
};

TEST_F(RecentFileListTest, AddMovesExistingOrInsertsAtTop) {
    CRecentFileList list;
    for (const char* p : {"/a.prj", "/b.prj", "/c.prj", "/d.prj"})
        list.Add(p);
    EXPECT_EQ(list.Files(), Files({"/d.prj", "/c.prj", "/b.prj", "/a.prj"}));

    list.Add("/b.prj");
    EXPECT_EQ(list.Files(), Files({"/b.prj", "/d.prj", "/c.prj", "/a.prj"}));

    list.Add("/e.prj");
    EXPECT_EQ(list.Files(), Files({"/e.prj", "/b.prj", "/d.prj", "/c.prj"}));

    list.Add("/E.prj");  // paths are compared exactly
    EXPECT_EQ(list.Files(), Files({"/E.prj", "/e.prj", "/b.prj", "/d.prj"}));

    list.Add("/E.prj");
    EXPECT_EQ(list.Files(), Files({"/E.prj", "/e.prj", "/b.prj", "/d.prj"}));
}

TEST_F(RecentFileListTest, SaveAndLoadKeepOrder) {
    CRecentFileList list;
    for (const char* p : {"/a.prj", "/b.prj", "/c.prj"})
        list.Add(p);
    ASSERT_TRUE(list.Save(Path));
    EXPECT_EQ(GetProfileString(Path, "Recent File List", "File1", ""), "/c.prj");
    EXPECT_EQ(GetProfileString(Path, "Recent File List", "File3", ""), "/a.prj");
    CRecentFileList loaded;
    loaded.Load(Path);
    EXPECT_EQ(loaded.Files(), list.Files());
}

TEST_F(RecentFileListTest, LoadStopsAtFirstEmptyEntry) {
    Dir.Write("tavrolin.ini",
              "[Recent File List]\nFile1=/a.prj\nFile2=\nFile3=/c.prj\nFile4=/d.prj\n");
    CRecentFileList list;
    list.Load(Path);
    EXPECT_EQ(list.Files(), Files({"/a.prj"}));
}

TEST_F(RecentFileListTest, StaleEntriesDoNotComeBack) {
    Dir.Write("tavrolin.ini",
              "[Settings]\nLog=1\n[Recent File List]\nFile1=/a.prj\nFile2=/b.prj\nFile3=/c.prj\n");
    CRecentFileList list;
    list.Load(Path);
    list.Remove(2);
    list.Remove(0);
    ASSERT_TRUE(list.Save(Path));
    CRecentFileList loaded;
    loaded.Load(Path);
    EXPECT_EQ(loaded.Files(), Files({"/b.prj"}));
    EXPECT_EQ(GetProfileString(Path, "Recent File List", "File2", "gone"), "gone");
    EXPECT_EQ(GetProfileInt(Path, "Settings", "Log", 0), 1);
}

}  // namespace
