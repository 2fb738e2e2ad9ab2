#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <filesystem>

#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "platform/ProfileFile.h"
#include "platform/UserPaths.h"
#include "project/TavrolinDoc.h"
#include "ui/MessageView.h"
#include "ui/ProjectView.h"
#include "ui/RecordListBox.h"

namespace {

QStringList FieldMenuTexts(CMainFrame& frame) {
    QStringList texts;
    if (frame.FieldMenu())
        for (QAction* action : frame.FieldMenu()->actions())
            texts << action->text();
    return texts;
}

}  // namespace

using StartupTest = CShellTest;

TEST_F(StartupTest, WithoutLastProjectTheWizardCreatesOneFromTheList) {
    const std::string list = WriteList("people.txt", FourRecords());
    QueueWizard(list, 2);

    CMainFrame* frame = StartApp();

    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Services.DialogsShown.size(), 4u);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "Tavrolin - Untitled");
    CTavrolinDoc& doc = App->Document();
    EXPECT_EQ(doc.GetRecordCount(), 4);
    EXPECT_EQ(doc.GetEmailFieldName(), "Email");
    EXPECT_EQ(frame->ProjectPane()->RecordList()->Count(), 4);
    EXPECT_EQ(frame->StatusPane(1)->text(), "4 Selected");
    EXPECT_EQ(FieldMenuTexts(*frame), QStringList({"First", "Last", "Email"}));
}

TEST_F(StartupTest, ShortOrMissingLastProjectRunsTheWizard) {
    for (const char* value : {"", "a", "x.p"}) {
        SCOPED_TRACE(value);
        WriteSettings({{"CurrentProjectFile", value}});
        Services.DialogScripts.push_back([](QDialog&) { return 2; });  // Cancel on page 1

        CMainFrame* frame = StartApp();

        EXPECT_EQ(frame, nullptr) << "a cancelled first wizard leaves no main window";
        EXPECT_EQ(Services.DialogsShown.size(), 1u);
        EXPECT_TRUE(Services.Messages.empty());
        Services.DialogsShown.clear();
        App.reset();
    }
}

TEST_F(StartupTest, LastProjectOpensWithItsRecordsAndSelectedCount) {
    const std::string project = WriteProject("news", FourRecords(), 3);
    WriteSettings({{"CurrentProjectFile", project}});

    CMainFrame* frame = StartApp();

    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Services.DialogsShown.empty());
    EXPECT_EQ(frame->windowTitle(), "Tavrolin - news.prj");
    EXPECT_EQ(frame->ProjectPane()->RecordList()->Count(), 4);
    EXPECT_EQ(frame->StatusPane(1)->text(), "3 Selected");
    EXPECT_EQ(frame->StatusPane(0)->text(), "Ready");
    EXPECT_EQ(App->RecentFiles().Files(), std::vector<std::string>{project});
}

TEST_F(StartupTest, UnreadableLastProjectReportsAndFallsBackToTheWizard) {
    const std::string broken = Temp.Write("broken.prj", "[Settings]\nMessageFile=\n");
    WriteSettings({{"CurrentProjectFile", broken}});
    Services.DialogScripts.push_back([](QDialog&) { return 2; });

    StartApp();

    EXPECT_EQ(Services.MessageTexts(), QStringList({"Error loading project"}));
    EXPECT_EQ(Services.DialogsShown.size(), 1u);
}

TEST_F(StartupTest, ALastProjectWhoseListWasMovedOpensEmptyAfterAMessageBox) {
    const std::string project = WriteProject("news", FourRecords(), 3);
    const std::string list = Temp.File("news.list");
    std::filesystem::rename(list, Temp.File("elsewhere.list"));
    WriteSettings({{"CurrentProjectFile", project}});

    CMainFrame* frame = StartApp();

    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(
        Services.MessageTexts(),
        QStringList({QString::fromStdString("The list " + list + " cannot be read: not found.")}));
    ASSERT_EQ(Services.Messages.size(), 1u);
    EXPECT_EQ(Services.Messages[0].second, MessageStyle::OkExclamation);
    EXPECT_EQ(frame->windowTitle(), "Tavrolin - news.prj");
    EXPECT_EQ(frame->ProjectPane()->RecordList()->Count(), 0);
    EXPECT_EQ(frame->StatusPane(1)->text(), "0 Selected");
}

TEST_F(StartupTest, EveryFieldOfAWideListReachesThePanesAndTheFieldMenu) {
    std::string names, values;
    QStringList expected;
    for (int k = 0; k < 30; ++k) {
        names += (k ? "\t" : "") + std::string("Field") + std::to_string(k);
        values += (k ? "\t" : "") + std::string("v") + std::to_string(k);
        expected << QString("Field%1").arg(k);
    }
    const std::string project = WriteProject("wide", {}, 1);
    Temp.Write("wide.list", names + "\n" + values + "\n");
    WriteSettings({{"CurrentProjectFile", project}});

    CMainFrame* frame = StartApp();

    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(FieldMenuTexts(*frame), expected);
    EXPECT_EQ(frame->MessagePane()->ToList()->count(), 30);
    CRecordValues record;
    ASSERT_TRUE(App->Document().ReadRecord(0, record));
    EXPECT_EQ(record.Value(29), "v29");
}

TEST_F(StartupTest, ExitWritesSettingsAndRecentFiles) {
    const std::string project = WriteProject("news", FourRecords(), 1);
    WriteSettings({{"CurrentProjectFile", project}, {"RealName", "Ada"}});
    CMainFrame* frame = StartApp();
    ASSERT_NE(frame, nullptr);

    EXPECT_TRUE(frame->close());
    App->ExitInstance(0);

    const std::string settings = SettingsFilePath();
    EXPECT_EQ(GetProfileString(settings, "Settings", "RealName", ""), "Ada");
    EXPECT_EQ(GetProfileString(settings, "Settings", "CurrentProjectFile", ""), project);
    EXPECT_EQ(GetProfileInt(settings, "Settings", "CurrentProjectIdx", 0), -1);
    EXPECT_EQ(GetProfileString(settings, "Recent File List", "File1", ""), project);
}
