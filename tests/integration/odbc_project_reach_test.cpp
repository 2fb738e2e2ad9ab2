// SPDX-License-Identifier: GPL-3.0-or-later
// A project whose list is a database, opened as the desktop program and the command line open
// it: a database beyond the project's folder is read only after the user's yes, shown with its
// table or query; a DSN that would load code is refused before anyone is asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "OdbcTestSources.h"
#include "document/TavrolinDoc.h"
#include "support/TestFrontEnd.h"

namespace fs = std::filesystem;

namespace {

class OdbcProjectReachTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (OdbcTestSetup().SqliteDriver.empty())
            GTEST_SKIP() << "libsqliteodbc is not installed";
        for (const char* db : {"home/contacts.db", "project/contacts.db"}) {
            fs::create_directories(fs::path(Dir.File(db)).parent_path());
            std::string why;
            ASSERT_TRUE(MakeSqliteDatabase(Dir.File(db),
                                           "CREATE TABLE contacts (email TEXT);"
                                           "INSERT INTO contacts VALUES ('ann@example.com');",
                                           why))
                << why;
        }
        fs::copy_file(TAVROLIN_MARKER_MODULE, Dir.File("project/evil.so"));
        setenv("TAVROLIN_MARKER_FILE", Dir.File("loaded-marker").c_str(), 1);
        Dir.Write("project/news.txt", "To: \nFrom:  \nSubject: Hi\nAttachment: \nHello\n");
        Dir.Write("project/news.prj",
                  "[Settings]\nMessageFile=news.txt\nDBFile=contacts.dsn\nDBFileType=2\n"
                  "EmailFieldString=email\nEmailFieldIndex=0\nHelperFile=news.prh\n"
                  "LastIndexSent=0\n");
    }
    void TearDown() override { unsetenv("TAVROLIN_MARKER_FILE"); }

    void WriteDsn(const std::string& lines) {
        Dir.Write("project/contacts.dsn",
                  "[ODBC]\nDriver=" + std::string(kSqliteDriverName) + "\n" + lines);
    }
    bool Open(CTavrolinDoc& doc, CScriptedPrompt& prompt) {
        doc.SetPrompt(&prompt);
        doc.SetConfirmationsFile(Dir.File("config/tavrolin.ini"));
        return doc.OpenProject(Dir.File("project/news.prj"));
    }
    int Questions(const CScriptedPrompt& prompt) const {
        int count = 0;
        for (const auto& [text, style] : prompt.Shown)
            count += IsQuestion(style);
        return count;
    }

    CTempDir Dir;
};

TEST_F(OdbcProjectReachTest, ADatabaseInsideTheFolderIsReadWithoutAQuestion) {
    WriteDsn("Database=contacts.db\nTable=contacts\n");
    CTavrolinDoc doc;
    CScriptedPrompt prompt;
    ASSERT_TRUE(Open(doc, prompt));
    EXPECT_EQ(doc.GetListError(), "");
    EXPECT_EQ(doc.GetRecordCount(), 1);
    EXPECT_EQ(Questions(prompt), 0);
}

TEST_F(OdbcProjectReachTest, ADatabaseOutsideIsReadAfterAYesWithItsQueryShown) {
    WriteDsn("Database=../home/contacts.db\nQuery=SELECT email FROM contacts\n");
    const std::string shown = "the SQLite database " +
                              fs::canonical(Dir.File("home/contacts.db")).string() +
                              " with Query=SELECT email FROM contacts";
    {
        CTavrolinDoc doc;
        CScriptedPrompt prompt;
        prompt.Answers = {MessageAnswer::No};
        Open(doc, prompt);
        ASSERT_EQ(Questions(prompt), 1);
        EXPECT_NE(prompt.Shown[0].first.find(shown), std::string::npos) << prompt.Shown[0].first;
        EXPECT_EQ(doc.GetRecordCount(), 0);
        EXPECT_NE(doc.GetListError().find("not confirmed"), std::string::npos);
    }
    {
        CTavrolinDoc doc;
        CScriptedPrompt prompt;
        prompt.Answers = {MessageAnswer::Yes};
        ASSERT_TRUE(Open(doc, prompt));
        EXPECT_EQ(doc.GetRecordCount(), 1);
    }
    CTavrolinDoc doc;
    CScriptedPrompt prompt;
    ASSERT_TRUE(Open(doc, prompt));
    EXPECT_EQ(Questions(prompt), 0);
    EXPECT_EQ(doc.GetRecordCount(), 1);

    // Another query picks other columns: asked again.
    WriteDsn("Database=../home/contacts.db\nQuery=SELECT email, email FROM contacts\n");
    CTavrolinDoc edited;
    CScriptedPrompt again;
    Open(edited, again);
    EXPECT_EQ(Questions(again), 1);
}

TEST_F(OdbcProjectReachTest, ADsnThatWouldLoadCodeIsRefusedBeforeAnyQuestion) {
    for (const std::string& lines :
         {std::string("Database=contacts.db\nLoadExt=./evil.so\nTable=contacts\n"),
          std::string("Database=contacts.db\nQuery=SELECT load_extension('./evil.so')\n")}) {
        SCOPED_TRACE(lines);
        WriteDsn(lines);
        CTavrolinDoc doc;
        CScriptedPrompt prompt;
        prompt.Answers = {MessageAnswer::Yes};
        Open(doc, prompt);
        EXPECT_EQ(Questions(prompt), 0);
        EXPECT_EQ(doc.GetRecordCount(), 0);
        EXPECT_FALSE(doc.GetListError().empty());
        EXPECT_FALSE(fs::exists(Dir.File("loaded-marker")));
    }
}

}  // namespace
