// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <functional>

#include "document/TavrolinDoc.h"
#include "platform/ProfileFile.h"
#include "platform/UserPaths.h"
#include "support/TestFrontEnd.h"

namespace {

const char kList[] = "First\tLast\tEmail\nAnn\tLee\tann@example.com\nBob\tRay\tbob@example.org\n";

// Wizard pages answered from a script: each page call takes the next step for that page.
class CScriptedWizard : public IProjectWizard {
public:
    std::string MessageFile;
    std::string ListFile;
    int ListType = 0;
    int EmailField = 2;
    bool ShowHelp = false;
    std::deque<WizardMove> Moves;  // one per page shown, in order
    std::vector<std::string> Pages;
    std::vector<std::string> FieldsSeen;

    WizardMove RunMessagePage(std::string& messageFile) override {
        Pages.push_back("message");
        messageFile = MessageFile;
        return Next();
    }
    WizardMove RunListPage(std::string& listFile, int& listType) override {
        Pages.push_back("list");
        listFile = ListFile;
        listType = ListType;
        return Next();
    }
    WizardMove RunEmailFieldPage(const std::vector<std::string>& names, int& index,
                                 std::string& name) override {
        Pages.push_back("email");
        FieldsSeen = names;
        index = EmailField;
        name = index >= 0 && index < static_cast<int>(names.size()) ? names[index] : "";
        return Next();
    }
    WizardMove RunFinishPage(bool& showHelp) override {
        Pages.push_back("finish");
        showHelp = ShowHelp;
        return Next();
    }

private:
    WizardMove Next() {
        if (Moves.empty())
            return WizardMove::Next;
        WizardMove m = Moves.front();
        Moves.pop_front();
        return m;
    }
};

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The yes a save gives a project's outside paths is kept in the settings; a file of
        // this test's own, so tests running beside it cannot write over it.
        SetSettingsFilePath(Dir.File("tavrolin.ini"));
        Doc.SetPrompt(&Prompt);
        Doc.SetMainWindow(&Window);
        Doc.SetWizard(&Wizard);
        Doc.AddView(&ListView);
        Doc.AddView(&MessageView);
    }

    // A project in the temp folder with relative paths, a list, a message and a status file.
    std::string WriteProject(const std::string& name = "news.prj") {
        Dir.Write("contacts.txt", kList);
        Dir.Write("news.txt", "To: \nFrom:  \nSubject: Hello\nAttachment: \nDear [[First]],\r\n");
        std::string flags(kStatusFileSize, '\0');
        flags[1] = static_cast<char>(kSelectedBit | StatusSent);
        Dir.Write("news.prh", flags);
        return Dir.Write(name,
                         "[Settings]\nMessageFile=news.txt\nDBFile=contacts.txt\nDBFileType=0\n"
                         "EmailFieldString=Email\nEmailFieldIndex=2\nHelperFile=news.prh\n"
                         "LastIndexSent=1\n");
    }

    CTempDir Dir;
    CScriptedPrompt Prompt;
    CRecordingMainWindow Window;
    CScriptedWizard Wizard;
    CCountingView ListView{true};
    CCountingView MessageView{false};
    CTavrolinDoc Doc;
};

TEST_F(DocumentTest, OpenReadsEveryPartAndCountsAsModified) {
    const std::string path = WriteProject();
    ASSERT_TRUE(Doc.OpenProject(path));

    EXPECT_EQ(Doc.GetListType(), 0);
    EXPECT_EQ(Doc.GetEmailFieldIndex(), 2);
    EXPECT_EQ(Doc.GetEmailFieldName(), "Email");
    EXPECT_EQ(Doc.GetResumeIndex(), 1);
    EXPECT_EQ(Doc.GetFieldCount(), 3);
    EXPECT_EQ(Doc.GetRecordCount(), 2);
    EXPECT_EQ(Doc.GetSubject(), "Hello");
    EXPECT_EQ(Doc.IsSelected(0), 0);
    EXPECT_EQ(Doc.IsSelected(1), 1);
    EXPECT_EQ(Doc.GetRecordStatus(1), StatusSent);
    EXPECT_EQ(Doc.GetSelectedCount(), 1);
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_EQ(Doc.GetPathName(), path);

    EXPECT_EQ(Window.CurrentDoc, &Doc);
    ASSERT_FALSE(Window.ProjectFiles.empty());
    EXPECT_EQ(Window.ProjectFiles.back(), path);
    EXPECT_EQ(Window.LastStatus(), "1 Selected");
    EXPECT_GE(ListView.Refills, 1);
    EXPECT_GE(MessageView.Loads, 1);
    EXPECT_TRUE(Prompt.Shown.empty());
}

TEST_F(DocumentTest, ProjectFilesThatDoNotOpen) {
    const char* const kNotOurs = "it is not a Tavrolin project.";
    struct Case {
        const char* Name;
        const char* Content;
        const char* Reason;
    } cases[] = {
        {"no file", nullptr, "the file does not exist."},
        {"no section", "MessageFile=a.txt\nHelperFile=a.prh\n", kNotOurs},
        {"no HelperFile", "[Settings]\nMessageFile=a.txt\nDBFile=l.txt\nLastIndexSent=0\n",
         kNotOurs},
        {"two-letter MessageFile", "[Settings]\nMessageFile=ab\nHelperFile=a.prh\n", kNotOurs},
        {"two-letter HelperFile", "[Settings]\nMessageFile=a.txt\nHelperFile=ab\n", kNotOurs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CScriptedPrompt prompt;
        Doc.SetPrompt(&prompt);
        std::string path = Dir.File("bad.prj");
        std::filesystem::remove(path);
        if (c.Content)
            Dir.Write("bad.prj", c.Content);
        EXPECT_FALSE(Doc.OpenProject(path));
        ASSERT_EQ(prompt.Shown.size(), 1u);
        EXPECT_EQ(prompt.Shown[0].first, "Error loading project " + path + ": " + c.Reason);
        EXPECT_EQ(prompt.Shown[0].second, MessageStyle::OkExclamation);
        EXPECT_EQ(Doc.GetRecordCount(), 0);
    }
}

TEST_F(DocumentTest, MissingMessageAndStatusFilesOpenEmptyWithoutAWord) {
    Dir.Write("contacts.txt", kList);
    Dir.Write("p.prj",
              "[Settings]\nMessageFile=gone.txt\nDBFile=contacts.txt\nDBFileType=0\n"
              "HelperFile=gone.prh\n");
    ASSERT_TRUE(Doc.OpenProject(Dir.File("p.prj")));
    EXPECT_EQ(Doc.GetEmailFieldIndex(), 0);  // missing key reads as 0
    EXPECT_EQ(Doc.GetResumeIndex(), 0);
    EXPECT_EQ(Doc.GetRecordCount(), 2);
    EXPECT_EQ(Doc.GetBody(), "");
    EXPECT_EQ(Doc.GetSelectedCount(), 0);
    EXPECT_TRUE(Prompt.Shown.empty());
    EXPECT_EQ(Doc.GetListError(), "");
}

TEST_F(DocumentTest, AListThatCannotBeReadIsSaidAndTheProjectOpensWithoutRecords) {
    Dir.Write("plain.txt", kList);
    std::filesystem::create_directory(Dir.Path() / "folder.txt");
    const std::string fifo = Dir.File("pipe.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        int Type;
        std::string List;
        std::string Reason;
    } cases[] = {
        {ListTypeTab, "moved.txt", "not found"},
        {ListTypeComma, "folder.txt", "not a regular file"},
        {ListTypeCsv, "pipe.csv", "not a regular file"},
        {ListTypeCsv, "moved.csv", "not found"},
        {ListTypeOdbc, "moved.dsn", "not found"},
        {ListTypeOdbc, "plain.txt", "no [ODBC] section"},
        {7, "plain.txt", "type (7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.List + " as type " + std::to_string(c.Type));
        CScriptedPrompt prompt;
        Doc.SetPrompt(&prompt);
        Dir.Write("p.prj", "[Settings]\nMessageFile=m.txt\nDBFile=" + c.List +
                               "\nDBFileType=" + std::to_string(c.Type) + "\nHelperFile=p.prh\n");
        ASSERT_TRUE(Doc.OpenProject(Dir.File("p.prj")));
        EXPECT_EQ(Doc.GetRecordCount(), 0);
        EXPECT_FALSE(Doc.HasList());
        ASSERT_EQ(prompt.Shown.size(), 1u);
        const std::string& said = prompt.Shown[0].first;
        EXPECT_EQ(said, Doc.GetListError());
        EXPECT_NE(said.find(Dir.File(c.List)), std::string::npos) << said;
        EXPECT_NE(said.find(c.Reason), std::string::npos) << said;
    }
}

TEST_F(DocumentTest, WizardShowsTheListPageAgainWhenItsListCannotBeRead) {
    Wizard.ListFile = Dir.Write("not-a-dsn.txt", kList);
    Wizard.ListType = ListTypeOdbc;
    Wizard.Moves = {WizardMove::Next, WizardMove::Next, WizardMove::Cancel};
    EXPECT_FALSE(Doc.NewProject());
    EXPECT_EQ(Wizard.Pages, (std::vector<std::string>{"message", "list", "list"}));
    ASSERT_EQ(Prompt.Shown.size(), 1u);
    EXPECT_NE(Prompt.Shown[0].first.find("not-a-dsn.txt"), std::string::npos);
}

TEST_F(DocumentTest, NoProjectFileIsWrittenOverTheList) {
    const std::string list = Dir.Write("contacts.txt", kList);
    Wizard.ListFile = list;
    ASSERT_TRUE(Doc.NewProject());
    // contacts.prj would take contacts.txt for its new message.
    ASSERT_TRUE(Doc.SaveProject(Dir.File("contacts.prj")));
    EXPECT_EQ(Doc.GetMessageFile(), "contacts-message.txt");
    EXPECT_EQ(CTempDir::Read(list), kList);

    // A message, status or project file named like the list is refused, and nothing written.
    const std::string before = CTempDir::Read(Dir.File("contacts.prj"));
    Doc.SetMessageFile("contacts.txt");
    EXPECT_FALSE(Doc.SaveProject(Dir.File("contacts.prj")));
    Doc.SetMessageFile("m.txt");
    EXPECT_FALSE(Doc.SaveProject(list));
    const std::string statusLike = Dir.Write("news.prh", kList);
    Doc.SetListFile(statusLike);
    EXPECT_FALSE(Doc.SaveProject(Dir.File("news.prj")));
    EXPECT_EQ(CTempDir::Read(list), kList);
    EXPECT_EQ(CTempDir::Read(statusLike), kList);
    EXPECT_FALSE(std::filesystem::exists(Dir.File("news.prj")));
    EXPECT_EQ(CTempDir::Read(Dir.File("contacts.prj")), before);
    EXPECT_FALSE(std::filesystem::exists(Dir.File("m.txt")));
    ASSERT_FALSE(Prompt.Shown.empty());
    EXPECT_NE(Prompt.Shown.back().first.find("is its list file"), std::string::npos);
}

TEST_F(DocumentTest, NegativeValuesReadBack) {
    Dir.Write(
        "p.prj",
        "[Settings]\nMessageFile=m.txt\nDBFileType=-1\nEmailFieldIndex=-1\nHelperFile=p.prh\n");
    ASSERT_TRUE(Doc.OpenProject(Dir.File("p.prj")));
    EXPECT_EQ(Doc.GetListType(), -1);
    EXPECT_EQ(Doc.GetEmailFieldIndex(), -1);
}

TEST_F(DocumentTest, SaveWritesTheSevenKeysInOrderAndKeepsOtherLines) {
    const std::string path = WriteProject();
    // Lines the program does not own must survive a save.
    std::string original = CTempDir::Read(path);
    Dir.Write("news.prj", "; kept comment\n" + original + "[Other]\nKey=Value\n");
    ASSERT_TRUE(Doc.OpenProject(path));
    Doc.SetResumeIndex(0);
    ASSERT_TRUE(Doc.SaveProject(path));
    EXPECT_FALSE(Doc.IsModified());

    const std::string saved = CTempDir::Read(path);
    EXPECT_NE(saved.find("; kept comment\n"), std::string::npos);
    EXPECT_NE(saved.find("[Other]\nKey=Value"), std::string::npos);
    const char* order[] = {"MessageFile=news.txt",   "DBFile=contacts.txt", "DBFileType=0",
                           "EmailFieldString=Email", "EmailFieldIndex=2",   "HelperFile=news.prh",
                           "LastIndexSent=0"};
    size_t at = 0;
    for (const char* line : order) {
        size_t found = saved.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in\n" << saved;
        at = found;
    }
    EXPECT_EQ(std::filesystem::file_size(Dir.File("news.prh")), kStatusFileSize);
}

TEST_F(DocumentTest, SaveAsMovesTheStatusFileAndRebasesRelativePaths) {
    const std::string path = WriteProject();
    ASSERT_TRUE(Doc.OpenProject(path));
    const std::string oldStatus = CTempDir::Read(Dir.File("news.prh"));
    Doc.ToggleSelected(0);

    std::filesystem::create_directories(Dir.Path() / "elsewhere");
    const std::string other = Dir.File("elsewhere/B.prj");
    ASSERT_TRUE(Doc.SaveProject(other));

    EXPECT_EQ(Doc.GetStatusFile(), "B.prh");
    EXPECT_EQ(std::filesystem::file_size(Dir.File("elsewhere/B.prh")), kStatusFileSize);
    EXPECT_EQ(CTempDir::Read(Dir.File("news.prh")), oldStatus);  // the old one is left alone
    EXPECT_EQ(Doc.GetPathName(), other);

    // The list and message outside the new folder are still found after reopening.
    CTavrolinDoc reopened;
    ASSERT_TRUE(reopened.OpenProject(other));
    EXPECT_EQ(reopened.GetRecordCount(), 2);
    EXPECT_EQ(reopened.GetSubject(), "Hello");
    EXPECT_EQ(reopened.IsSelected(0), 1);
}

TEST_F(DocumentTest, AMovedProjectFolderStillOpens) {
    WriteProject();
    const std::filesystem::path moved =
        Dir.Path().parent_path() / (Dir.Path().filename().string() + "-moved");
    std::filesystem::rename(Dir.Path(), moved);
    CTavrolinDoc doc;
    const bool opened = doc.OpenProject((moved / "news.prj").string());
    const int records = doc.GetRecordCount();
    std::filesystem::rename(moved, Dir.Path());
    EXPECT_TRUE(opened);
    EXPECT_EQ(records, 2);
}

TEST_F(DocumentTest, NewMessageGetsTheProjectsNameWhenSaved) {
    Dir.Write("contacts.txt", kList);
    Wizard.ListFile = Dir.File("contacts.txt");
    ASSERT_TRUE(Doc.NewProject());
    std::filesystem::create_directories(Dir.Path() / "X");
    ASSERT_TRUE(Doc.SaveProject(Dir.File("X/MAIL.prj")));
    EXPECT_EQ(Doc.GetMessageFile(), "MAIL.txt");
    EXPECT_EQ(Doc.GetStatusFile(), "MAIL.prh");
    EXPECT_TRUE(std::filesystem::exists(Dir.File("X/MAIL.txt")));
}

TEST_F(DocumentTest, NewProjectWalksTheWizardAndSelectsEveryRecord) {
    Dir.Write("contacts.txt", kList);
    Wizard.ListFile = Dir.File("contacts.txt");
    Wizard.ShowHelp = true;
    // Back on page 1 shows page 1 again; Back on page 4 returns to page 3.
    Wizard.Moves = {WizardMove::Back, WizardMove::Next, WizardMove::Next, WizardMove::Next,
                    WizardMove::Back, WizardMove::Next, WizardMove::Next};
    ASSERT_TRUE(Doc.NewProject());

    const std::vector<std::string> expectedPages = {"message", "message", "list",  "email",
                                                    "finish",  "email",   "finish"};
    EXPECT_EQ(Wizard.Pages, expectedPages);
    EXPECT_EQ(Wizard.FieldsSeen, (std::vector<std::string>{"First", "Last", "Email"}));
    EXPECT_EQ(Doc.GetEmailFieldIndex(), 2);
    EXPECT_EQ(Doc.GetEmailFieldName(), "Email");
    EXPECT_EQ(Doc.GetRecordCount(), 2);
    EXPECT_EQ(Doc.GetSelectedCount(), 2);
    EXPECT_EQ(Doc.GetResumeIndex(), 0);
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_TRUE(Doc.GetPathName().empty());
    EXPECT_EQ(Window.HelpShown, 1);
    ASSERT_FALSE(Window.ProjectFiles.empty());
    EXPECT_EQ(Window.ProjectFiles.back(), "");
}

TEST_F(DocumentTest, CancelledWizardFailsAndLeavesAnEmptyProject) {
    const std::string path = WriteProject();
    ASSERT_TRUE(Doc.OpenProject(path));
    Wizard.ListFile = Dir.File("contacts.txt");
    Wizard.Moves = {WizardMove::Next, WizardMove::Next, WizardMove::Cancel};
    Window.CurrentDoc = nullptr;
    EXPECT_FALSE(Doc.NewProject());
    EXPECT_EQ(Doc.GetRecordCount(), 0);
    EXPECT_EQ(Doc.GetListType(), 0);  // set by the list page before the cancel
    EXPECT_EQ(Window.CurrentDoc, nullptr);
}

TEST_F(DocumentTest, BeforeCloseStoresTheMessageThenAsksTheFrame) {
    Window.SaveModifiedAnswer = false;
    EXPECT_FALSE(Doc.BeforeCloseFrame());
    EXPECT_EQ(MessageView.Stores, 1);
    EXPECT_EQ(ListView.Stores, 0);
    EXPECT_EQ(Window.SaveModifiedCalls, 1);
}

TEST_F(DocumentTest, SaveThatCannotWriteIsNotReportedAsDone) {
    const std::string path = WriteProject();
    ASSERT_TRUE(Doc.OpenProject(path));
    const std::string unwritable = Dir.File("missing-folder/none.prj");
    EXPECT_FALSE(Doc.SaveProject(unwritable));
    EXPECT_TRUE(Doc.IsModified());
    ASSERT_FALSE(Prompt.Shown.empty());
    EXPECT_NE(Prompt.Shown.back().first.find("none.prj"), std::string::npos);
}

TEST_F(DocumentTest, LongValuesAreKeptWhole) {
    const std::string longName(400, 'n');
    Dir.Write("p.prj", "[Settings]\nMessageFile=m.txt\nEmailFieldString=" + longName +
                           "\nHelperFile=p.prh\n");
    ASSERT_TRUE(Doc.OpenProject(Dir.File("p.prj")));
    EXPECT_EQ(Doc.GetEmailFieldName(), longName);
}

TEST_F(DocumentTest, ResumeIndexIsWrittenThrough) {
    const std::string path = WriteProject();
    ASSERT_TRUE(Doc.OpenProject(path));
    Doc.SetResumeIndex(7);
    ASSERT_TRUE(Doc.StatusStore().PersistResumeIndex().Ok());
    EXPECT_EQ(GetProfileInt(path, "Settings", "LastIndexSent", -5), 7);
    EXPECT_EQ(GetProfileString(path, "Settings", "MessageFile", ""), "news.txt");
}

}  // namespace
