// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <filesystem>

#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "document/TavrolinDoc.h"
#include "platform/ProfileFile.h"
#include "platform/UserPaths.h"
#include "ui/CommandIds.h"
#include "ui/MessageView.h"
#include "ui/ProjectView.h"
#include "ui/RecordListBox.h"
#include "ui/SplashWnd.h"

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

        ASSERT_NE(frame, nullptr) << "a cancelled first wizard leaves the main window open";
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->windowTitle(), "Tavrolin - Untitled");
        EXPECT_EQ(frame->ProjectPane()->RecordList()->Count(), 0);
        EXPECT_EQ(Services.DialogsShown.size(), 1u);
        EXPECT_TRUE(Services.Messages.empty());
        Services.DialogsShown.clear();
        App.reset();
    }
}

TEST_F(StartupTest, AfterACancelledFirstWizardAProjectCanBeOpened) {
    const std::string project = WriteProject("made-by-cli", FourRecords(), 2);
    Services.DialogScripts.push_back([](QDialog&) { return 2; });
    CMainFrame* frame = StartApp();
    ASSERT_NE(frame, nullptr);

    Services.OpenFileNames.push_back(QString::fromStdString(project));
    ChooseMenu(ID_FILE_OPEN);

    EXPECT_EQ(frame->windowTitle(), "Tavrolin - made-by-cli.prj");
    EXPECT_EQ(frame->ProjectPane()->RecordList()->Count(), 4);
    EXPECT_EQ(frame->StatusPane(1)->text(), "2 Selected");
}

// File > New, then Cancel in the wizard: the open project is gone, and the title, the list and
// the selected count all show the empty one.
TEST_F(StartupTest, ACancelledNewProjectLeavesNothingOfTheOldOneShown) {
    const std::string project = WriteProject("made-by-cli", FourRecords(), 2);
    Services.DialogScripts.push_back([](QDialog&) { return 2; });
    CMainFrame* frame = StartApp();
    ASSERT_NE(frame, nullptr);
    Services.OpenFileNames.push_back(QString::fromStdString(project));
    ChooseMenu(ID_FILE_OPEN);
    ASSERT_EQ(frame->StatusPane(1)->text(), "2 Selected");

    Services.DialogScripts.push_back([](QDialog&) { return 2; });
    ChooseMenu(ID_FILE_NEW);
    EXPECT_EQ(frame->windowTitle(), "Tavrolin - Untitled");
    EXPECT_EQ(frame->ProjectPane()->RecordList()->Count(), 0);
    EXPECT_EQ(frame->StatusPane(1)->text(), "0 Selected");
}

TEST_F(StartupTest, FirstWizardStandsCentredOverTheShownMainWindow) {
    bool frameShown = false;
    QPoint wizardCentre;
    Services.DialogScripts.push_back([&](QDialog& dialog) {
        frameShown = App->MainFrame() && App->MainFrame()->isVisible();
        wizardCentre = dialog.frameGeometry().center();
        return 2;
    });
    CMainFrame* frame = StartApp();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frameShown) << "the wizard has no main window behind it";
    const QPoint frameCentre = frame->frameGeometry().center();
    EXPECT_LE((wizardCentre - frameCentre).manhattanLength(), 4)
        << "wizard at " << wizardCentre.x() << "," << wizardCentre.y() << ", window centre at "
        << frameCentre.x() << "," << frameCentre.y();
}

TEST_F(StartupTest, ProjectNamedOnTheCommandLineOpensInsteadOfTheLastOne) {
    const std::string last = WriteProject("last", FourRecords(), 1);
    const std::string named = WriteProject("named", FourRecords(), 3);
    WriteSettings({{"CurrentProjectFile", last}});
    App = std::make_unique<CTavrolinApp>();
    App->InitInstance(CTavrolinApp::ProjectArgument({"tavrolin", QString::fromStdString(named)}));
    ProcessEvents();

    ASSERT_NE(App->MainFrame(), nullptr);
    EXPECT_TRUE(Services.DialogsShown.empty());
    EXPECT_EQ(App->MainFrame()->windowTitle(), "Tavrolin - named.prj");
    EXPECT_EQ(App->MainFrame()->StatusPane(1)->text(), "3 Selected");
}

TEST(ProjectArgumentTest, TakesTheFirstPathAndSkipsOptions) {
    const QString here = QDir::currentPath();
    struct Case {
        QStringList Arguments;
        QString Expected;
    };
    const Case cases[] = {
        {{"tavrolin"}, ""},
        {{"tavrolin", "/data/news.prj"}, "/data/news.prj"},
        {{"tavrolin", "news.prj"}, here + "/news.prj"},
        {{"tavrolin", "--some-option", "/data/news.prj", "/data/other.prj"}, "/data/news.prj"},
        {{"tavrolin", "--", "-odd-name.prj"}, here + "/-odd-name.prj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        EXPECT_EQ(CTavrolinApp::ProjectArgument(c.Arguments), c.Expected.toStdString());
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

// The splash's time is spent in the event loop, before the project is opened: the program
// stays responsive to the desktop (a timer runs), the user's input waits.
TEST_F(StartupTest, TheSplashTimeRunsTheEventLoopBeforeTheProjectOpens) {
    const std::string project = WriteProject("news", FourRecords(), 3);
    WriteSettings({{"CurrentProjectFile", project}});
    setenv("TAVROLIN_SPLASH_MS", "200", 1);
    bool splashShownDuringTheWait = false;
    bool projectOpenDuringTheWait = true;
    QTimer::singleShot(50, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            splashShownDuringTheWait = splashShownDuringTheWait ||
                                       (qobject_cast<CSplashWnd*>(widget) && widget->isVisible());
        projectOpenDuringTheWait =
            App && App->MainFrame() && App->MainFrame()->windowTitle() == "Tavrolin - news.prj";
    });
    CMainFrame* frame = StartApp();
    setenv("TAVROLIN_SPLASH_MS", "0", 1);
    EXPECT_TRUE(splashShownDuringTheWait);
    EXPECT_FALSE(projectOpenDuringTheWait);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), "Tavrolin - news.prj");
}
