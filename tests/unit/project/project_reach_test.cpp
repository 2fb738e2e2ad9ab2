// SPDX-License-Identifier: GPL-3.0-or-later
// A project folder from someone else: what it names outside its folder is used only once the
// user allowed it for that project, and Cc and Bcc go out only once allowed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "document/TavrolinDoc.h"
#include "platform/ProfileFile.h"
#include "support/TestFrontEnd.h"

namespace fs = std::filesystem;

namespace {

// Opens projects that refer to files in and beside their own folder and checks which questions the
// document asks, what a yes or no leads to, and that refused files stay untouched. A scripted
// prompt supplies the answers and records the questions. Answers last from one document to the
// next only through the shared confirmations file, so the tests build a fresh document for each
// step. Project edits go through a cached profile that must be saved before the document opens the
// project. A separate test covers a FIFO in the status file's place.
const char kList[] = "First\tEmail\tBoss\nAnn\tann@example.com\tboss@example.com\n";
const std::string kVictim = "forty-five bytes of someone's own file here.\n";

// root/project is the folder that came from someone else; root/home stands for the user's
// own files beside it.
class ProjectReachTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.Write("home/victim.txt", kVictim);
        Dir.Write("home/list.txt", kList);
        Dir.Write("home/message.txt", "To: \nFrom:  \nSubject: Hi\nAttachment: \nBody\n");
        Dir.Write("home/secret.pdf", "%PDF secret");
        WriteTabProject(Dir, "project/news", {kList, "Hi", "", "Hello [[First]]", 1, 1, 0});
        // WriteTabProject names its files from the root; this project keeps them in its folder.
        Dir.Write("project/list.txt", kList);
        // Bare names resolve inside the project folder, so the starting project reaches nothing
        // outside it. Each test then changes just the one value it is about.
        ProfileFile().SetString("Settings", "DBFile", "list.txt");
        ProfileFile().SetString("Settings", "MessageFile", "news.txt");
        ProfileFile().SetString("Settings", "HelperFile", "news.prh");
        Save();
    }

    std::string Project() const { return Dir.File("project/news.prj"); }
    // Loads the project on first use and keeps it, so several SetString calls end up in one Save.
    // The project file must have been written before the first call.
    CProfileFile& ProfileFile() {
        if (!Profile)
            Profile = std::make_unique<CProfileFile>(Project());
        return *Profile;
    }
    // Dropping the cached profile makes the next edit start from what is on disk. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    void Save() {
        ASSERT_TRUE(ProfileFile().Save());
        Profile.reset();
    }
    // Opens the project in a new document answering the questions with answers.
    bool Open(CTavrolinDoc& doc, CScriptedPrompt& prompt) {
        // The document keeps this pointer and uses it again after opening, for instance in
        // ConfirmExtraRecipients, so the prompt has to outlive those calls.
        doc.SetPrompt(&prompt);
        // Each document in a test gets the same file, which is how a later one knows of an earlier
        // yes.
        doc.SetConfirmationsFile(Dir.File("config/tavrolin.ini"));
        return doc.OpenProject(Project());
    }
    // Only yes/no questions that default to No count, so an error message that happens to contain
    // the same path does not pass for a question.
    static bool AskedAbout(const CScriptedPrompt& prompt, const std::string& text) {
        for (const auto& [shown, style] : prompt.Shown)
            if (style == MessageStyle::YesNoQuestionDefaultNo &&
                shown.find(text) != std::string::npos)
                return true;
        return false;
    }

    CTempDir Dir;
    // Holds edits not yet saved, and is null from a successful Save until the next edit.
    std::unique_ptr<CProfileFile> Profile;
};

struct CReachCase {
    const char* Name;
    const char* Section;
    const char* Key;
    // The value; "@" stands for the test's root folder.
    const char* Value;
    const char* Target;  // what the question names, below the root
};

// The base fixture already derives from Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class HostileProjectTest : public ProjectReachTest,
                           public ::testing::WithParamInterface<CReachCase> {
protected:
    void SetUp() override {
        ProjectReachTest::SetUp();
        const CReachCase& c = GetParam();
        // With a root of /tmp/x, "@/home/victim.txt" becomes "/tmp/x/home/victim.txt". The root is
        // made canonical so that it agrees with Target() even where the temporary folder is
        // reached through a link.
        std::string value = c.Value;
        if (value.starts_with("@"))
            value = fs::canonical(Dir.Path()).string() + value.substr(1);
        // A fixed attachment is named in the message file's header, not in the project file, so
        // for these rows the message is rewritten and Section is not used.
        if (std::string(c.Key) == "Attachment") {
            Dir.Write("project/news.txt",
                      "To: \nFrom:  \nSubject: Hi\nAttachment: " + value + "\nHello\n");
        } else {
            ProfileFile().SetString(c.Section, c.Key, value);
            Save();
        }
        // Made for every row, though only StatusFileLinkedOut refers to it: a name that looks
        // local but leads out of the folder.
        fs::create_symlink(Dir.File("home/victim.txt"), Dir.File("project/link.prh"));
    }
    // An empty Target yields the root with a trailing slash, as joining an empty path adds one.
    std::string Target() const {
        return (fs::canonical(Dir.Path()) / GetParam().Target).lexically_normal().string();
    }
};

TEST_P(HostileProjectTest, ANoLeavesEveryOutsideFileAloneAndAYesIsRemembered) {
    {
        CTavrolinDoc doc;
        CScriptedPrompt prompt;
        // Refusing must make the open fail as a whole, not open the project without the file in
        // question.
        prompt.Answers = {MessageAnswer::No};
        EXPECT_FALSE(Open(doc, prompt));
        EXPECT_TRUE(AskedAbout(prompt, Target())) << prompt.Shown.back().first;
        // Nothing of the refused project is left for a later save or run to use.
        EXPECT_TRUE(doc.GetPathName().empty());
        EXPECT_TRUE(doc.GetStatusFile().empty());
        EXPECT_TRUE(doc.GetListFile().empty());
        EXPECT_EQ(doc.GetRecordCount(), 0);
        // Selecting records and saving is what would write a status file if the refused path were
        // still held. The result is ignored because the proof is the victim file's unchanged
        // contents, checked after the document is gone.
        doc.SelectAll();
        (void)doc.WriteStatusFile();
    }
    EXPECT_EQ(CTempDir::Read(Dir.File("home/victim.txt")), kVictim);
    {
        // The question has to appear again here, so a no is not remembered; only a yes is.
        CTavrolinDoc doc;
        CScriptedPrompt prompt;
        prompt.Answers = {MessageAnswer::Yes};
        EXPECT_TRUE(Open(doc, prompt));
        EXPECT_TRUE(AskedAbout(prompt, Target()));
    }
    CTavrolinDoc again;
    // Has no scripted answers, so this open can succeed only on the stored yes.
    CScriptedPrompt silent;
    EXPECT_TRUE(Open(again, silent));
    EXPECT_FALSE(AskedAbout(silent, Target())) << "asked again after a yes";
}

// Paths resolve from the project folder, so ".." is the test root. In the last row "[[Nobody]]"
// takes one folder level, the first ".." cancels it and the second leaves the project folder,
// giving home/secret.pdf although the list has no such field.
INSTANTIATE_TEST_SUITE_P(
    Rows, HostileProjectTest,
    ::testing::Values(
        CReachCase{"StatusFileAbsolute", "Settings", "HelperFile", "@/home/victim.txt",
                   "home/victim.txt"},
        CReachCase{"StatusFileUpwards", "Settings", "HelperFile", "../home/victim.txt",
                   "home/victim.txt"},
        CReachCase{"StatusFileLinkedOut", "Settings", "HelperFile", "link.prh", "home/victim.txt"},
        CReachCase{"ListFile", "Settings", "DBFile", "../home/list.txt", "home/list.txt"},
        CReachCase{"MessageFile", "Settings", "MessageFile", "../home/message.txt",
                   "home/message.txt"},
        CReachCase{"AttachmentFolderRoot", "Message", "AttachmentFolder", "/", ""},
        CReachCase{"AttachmentFolderUp", "Message", "AttachmentFolder", "..", ""},
        CReachCase{"FixedAttachment", "Message", "Attachment", "../home/secret.pdf",
                   "home/secret.pdf"},
        CReachCase{"FixedAttachmentUnknownField", "Message", "Attachment",
                   "[[Nobody]]/../../home/secret.pdf", "home/secret.pdf"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(ProjectReachTest, AProjectInsideItsFolderOpensWithoutAQuestion) {
    CTavrolinDoc doc;
    CScriptedPrompt prompt;
    ASSERT_TRUE(Open(doc, prompt));
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(prompt.Shown.empty()) << prompt.Shown.front().first;
    EXPECT_EQ(doc.GetRecordCount(), 1);
}

TEST_F(ProjectReachTest, TheYesBelongsToTheProjectFileAndToWhatItReaches) {
    ProfileFile().SetString("Settings", "DBFile", "../home/list.txt");
    Save();
    {
        CTavrolinDoc doc;
        CScriptedPrompt prompt;
        prompt.Answers = {MessageAnswer::Yes};
        ASSERT_TRUE(Open(doc, prompt));
    }
    // Uses a new document and an unanswered prompt each time, so it is true only if the stored
    // permission covers everything the project reaches.
    auto opensSilently = [&] {
        CTavrolinDoc doc;
        CScriptedPrompt prompt;
        return Open(doc, prompt) && prompt.Shown.empty();
    };
    // An editor's save writes a new file and renames it over the project: still allowed.
    const std::string text = CTempDir::Read(Project());
    Dir.Write("project/news.prj.new", text);
    // The path and contents stay the same but the file itself is a new one, so a permission tied
    // to the file's identity on disk would be lost here.
    fs::rename(Dir.File("project/news.prj.new"), Project());
    EXPECT_TRUE(opensSilently());

    // Pointed somewhere new, it asks again.
    Dir.Write("home/other.txt", kList);
    ProfileFile().SetString("Settings", "DBFile", "../home/other.txt");
    Save();
    EXPECT_FALSE(opensSilently());

    // The same project file copied elsewhere is another project.
    ProfileFile().SetString("Settings", "DBFile", "../home/list.txt");
    Save();
    // Pointing back to the first list needs no new question: the unanswered one about other.txt
    // did not cancel the earlier yes.
    EXPECT_TRUE(opensSilently());
    // The copy sits beside the original folder, so "../home/list.txt" reaches the very same list.
    // Only the project's own path differs, and that is enough to need a new answer.
    Dir.Write("copy/news.prj", CTempDir::Read(Project()));
    Dir.Write("copy/news.txt", CTempDir::Read(Dir.File("project/news.txt")));
    CTavrolinDoc copy;
    CScriptedPrompt prompt;
    copy.SetPrompt(&prompt);
    copy.SetConfirmationsFile(Dir.File("config/tavrolin.ini"));
    EXPECT_FALSE(copy.OpenProject(Dir.File("copy/news.prj")));
}

// A project made here names what the user chose: its own list elsewhere keeps working.
TEST_F(ProjectReachTest, ANewProjectIsAllowedWhatItWasMadeWith) {
    // Answers the wizard pages without a window: no message file, a tab-separated list and an
    // e-mail field, moving on with Next each time.
    struct CWizard : IProjectWizard {
        std::string List;
        WizardMove RunMessagePage(std::string& file) override {
            file.clear();
            return WizardMove::Next;
        }
        WizardMove RunListPage(std::string& file, int& type) override {
            file = List;
            type = ListTypeTab;
            return WizardMove::Next;
        }
        WizardMove RunEmailFieldPage(const std::vector<std::string>&, int& index,
                                     std::string& name) override {
            // Counted from zero in the header First, Email, Boss, so it agrees with the name given
            // below.
            index = 1;
            name = "Email";
            return WizardMove::Next;
        }
        WizardMove RunFinishPage(bool& help) override {
            help = false;
            return WizardMove::Next;
        }
    } wizard;
    wizard.List = Dir.File("home/list.txt");
    {
        CTavrolinDoc doc;
        CScriptedPrompt prompt;
        doc.SetPrompt(&prompt);
        doc.SetWizard(&wizard);
        // Set before the project is created and saved, so that the permission ends up where the
        // second document looks for it.
        doc.SetConfirmationsFile(Dir.File("config/tavrolin.ini"));
        ASSERT_TRUE(doc.NewProject());
        fs::create_directories(Dir.File("mine"));
        ASSERT_TRUE(doc.SaveProject(Dir.File("mine/own.prj")));
        EXPECT_TRUE(prompt.Shown.empty());
    }
    CTavrolinDoc doc;
    CScriptedPrompt prompt;
    doc.SetPrompt(&prompt);
    doc.SetConfirmationsFile(Dir.File("config/tavrolin.ini"));
    ASSERT_TRUE(doc.OpenProject(Dir.File("mine/own.prj")));
    // The list is outside the "mine" folder, so silence here shows that choosing it in the wizard
    // counted as permission.
    EXPECT_TRUE(prompt.Shown.empty()) << prompt.Shown.front().first;
    EXPECT_EQ(doc.GetRecordCount(), 1);
}

TEST_F(ProjectReachTest, CcAndBccAreNamedAndAllowedOnceBeforeTheFirstRun) {
    // One recipient comes from a list field and one is a fixed address, because the question words
    // them differently: the field is shown with its source.
    ProfileFile().SetString("Message", "Cc", "[[Boss]]");
    ProfileFile().SetString("Message", "Bcc", "spy@evil.example");
    Save();
    {
        CTavrolinDoc doc;
        CScriptedPrompt prompt;
        ASSERT_TRUE(Open(doc, prompt));
        EXPECT_TRUE(prompt.Shown.empty()) << "opening a project asks nothing of its recipients";
        // After this no, the next call asks again and gets a yes, and the third call is silent.
        // That makes the two questions counted below.
        prompt.Answers = {MessageAnswer::No};
        EXPECT_FALSE(doc.ConfirmExtraRecipients());
        EXPECT_TRUE(AskedAbout(prompt, "spy@evil.example"));
        EXPECT_TRUE(AskedAbout(prompt, "[[Boss]] (from the list's field Boss)"));
        prompt.Answers = {MessageAnswer::Yes};
        EXPECT_TRUE(doc.ConfirmExtraRecipients());
        EXPECT_TRUE(doc.ConfirmExtraRecipients());
        EXPECT_EQ(prompt.Shown.size(), 2u);
    }
    CTavrolinDoc doc;
    CScriptedPrompt prompt;
    ASSERT_TRUE(Open(doc, prompt));
    EXPECT_TRUE(doc.ConfirmExtraRecipients());
    EXPECT_TRUE(prompt.Shown.empty());

    // Recipients the user sets are the user's own; the project file edited to others asks.
    CMessageOptions options = doc.GetMessageOptions();
    // Changed through the document and not in the project file, so no question follows although
    // this address was never confirmed.
    options.Bcc = "archive@example.com";
    doc.SetMessageOptions(options);
    EXPECT_TRUE(doc.ConfirmExtraRecipients());
    EXPECT_TRUE(prompt.Shown.empty());
    ProfileFile().SetString("Message", "Bcc", "other@evil.example");
    Save();
    // The prompt is reused, but it has shown nothing since it was created, so the question found
    // below must come from this document. It has no answer scripted, and the recipients are
    // therefore not confirmed.
    CTavrolinDoc edited;
    ASSERT_TRUE(Open(edited, prompt));
    EXPECT_FALSE(edited.ConfirmExtraRecipients());
    EXPECT_TRUE(AskedAbout(prompt, "other@evil.example"));
}

}  // namespace

namespace {

// A FIFO shipped in a project folder, where a status file is looked for: the project opens
// (nothing read from it) and the first save puts a file in its place.
TEST(ProjectFifoTest, AFifoForAStatusFileNeitherHangsNorIsWrittenTo) {
    CTempDir dir;
    const std::string project =
        WriteTabProject(dir, "news", {kList, "Hi", "", "Hello [[First]]", 1, 1, 0});
    // The project helper leaves a status file under this name, and mkfifo fails if the name is
    // taken.
    fs::remove(dir.File("news.prh"));
    ASSERT_EQ(::mkfifo(dir.File("news.prh").c_str(), 0600), 0);
    CTavrolinDoc doc;
    CScriptedPrompt prompt;
    doc.SetPrompt(&prompt);
    // A plain blocking open of a FIFO for reading waits until a writer appears. There is none
    // here, so such an open would hang the test instead of failing it.
    ASSERT_TRUE(doc.OpenProject(project));
    EXPECT_EQ(doc.GetSelectedCount(), 0);
    // Changes the flags from the empty state just checked, so the save has something to write.
    doc.SelectAll();
    EXPECT_TRUE(doc.PersistRecordFlag(0));
    EXPECT_TRUE(doc.WriteStatusFileIfChanged());
    // The type is checked before the size, as file_size is meaningful only for a regular file. A
    // full-size file shows that the whole status was written, not just the one record's flag.
    EXPECT_TRUE(fs::is_regular_file(dir.File("news.prh")));
    EXPECT_EQ(fs::file_size(dir.File("news.prh")), kStatusFileSize);
}

}  // namespace
