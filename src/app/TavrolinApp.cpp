// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TavrolinApp.h"

#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

#include "app/FrameArtwork.h"
#include "app/MainFrame.h"
#include "app/ProgramLook.h"
#include "platform/ProfileFile.h"
#include "platform/UserPaths.h"
#include "ui/AboutDlg.h"
#include "ui/AppFonts.h"
#include "ui/CommandIds.h"
#include "ui/GuiServices.h"
#include "ui/GuiWizard.h"
#include "ui/SplashWnd.h"

namespace {

constexpr std::size_t kShortestProjectPath = 4;

bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return false;
    const QFileInfo first(QString::fromStdString(a));
    const QFileInfo second(QString::fromStdString(b));
    return first.absoluteFilePath() == second.absoluteFilePath();
}

}  // namespace

CTavrolinApp::CTavrolinApp() {
    AddCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    AddCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    AddCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    AddCommand(ID_APP_EXIT, [this] {
        if (Frame)
            Frame->close();
    });
    for (int i = 0; i < CRecentFileList::kSize; ++i)
        AddCommand(
            ID_FILE_MRU_FILE1 + i, [this, i] { OnOpenRecentFile(i); },
            [this, i] { return static_cast<int>(RecentFileList.Files().size()) > i; });
    Doc.SetPrompt(&Prompt);
}

CTavrolinApp::~CTavrolinApp() {
    DestroyFrame();
}

void CTavrolinApp::SetWizard(IProjectWizard* wizard) {
    WizardOverride = wizard;
}

std::string CTavrolinApp::ProjectArgument(const QStringList& arguments) {
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith(QChar(u'-')))
            continue;
        // A file manager hands over a path; a relative one is taken from where we started.
        return QFileInfo(argument).absoluteFilePath().toStdString();
    }
    return {};
}

bool CTavrolinApp::InitInstance(const std::string& projectToOpen) {
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        ApplyProgramLook(*application);
    RecentFileList.Load(SettingsFilePath());
    ShowMaximized = true;
    SetAppFonts(CreateStandardFonts());

    // The splash stays up without taking input: the event loop runs its time (so the splash
    // repaints when uncovered) with the user's input held back until it is hidden.
    auto splash = std::make_unique<CSplashWnd>(SplashPicture());
    splash->repaint();
    {
        QEventLoop wait;
        QTimer::singleShot(std::chrono::milliseconds(SplashDurationMs()), &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    splash->hide();

    const std::string project =
        !projectToOpen.empty()
            ? projectToOpen
            : GetProfileString(SettingsFilePath(), "Settings", "CurrentProjectFile", "");
    if (project.size() < kShortestProjectPath || OpenDocumentFile(project) != OpenResult::Opened)
        OnFileNew();

    splash.reset();
    ShowMainWindow();
    return true;
}

int CTavrolinApp::ExitInstance(int exitCode) {
    DestroyFrame();
    const std::string settings = SettingsFilePath();
    if (!EnsureParentDirectory(settings) || !RecentFileList.Save(settings))
        std::fprintf(stderr, "tavrolin: the recent file list cannot be written to %s\n",
                     settings.c_str());
    return exitCode;
}

bool CTavrolinApp::CreateFrame() {
    if (Frame)
        return false;
    Frame = std::make_unique<CMainFrame>(Doc, RecentFileList);
    Frame->setWindowIcon(ProgramIcon());
    Frame->Router().SetLink(CCommandRouter::Application, this);
    connect(Frame.get(), &CMainFrame::Closed, this, &CTavrolinApp::MainWindowClosed);
    Doc.SetMainWindow(Frame.get());
    Prompt.SetParentWindow(Frame.get());
    return true;
}

void CTavrolinApp::DestroyFrame() {
    if (!Frame)
        return;
    Prompt.SetParentWindow(nullptr);
    // A frame that goes without being closed (its project did not open) writes its settings
    // here, where the person can still be told that they cannot be written.
    if (!Frame->SettingsSaveTried() && !Frame->SaveSettings())
        Gui().MessageBox(nullptr,
                         CMainFrame::tr("The settings cannot be written to %1.")
                             .arg(QString::fromStdString(SettingsFilePath())),
                         MessageStyle::OkExclamation);
    Frame.reset();
}

void CTavrolinApp::ShowMainWindow() {
    if (!Frame || Frame->isVisible())
        return;
    if (ShowMaximized) {
        // The window manager maximizes in its own time; a dialog opened over the window
        // at once is placed by the size asked for now.
        if (const QScreen* screen = Frame->screen())
            Frame->setGeometry(screen->availableGeometry());
        Frame->showMaximized();
    } else {
        Frame->show();
    }
    QCoreApplication::processEvents();
}

bool CTavrolinApp::OnFileNew() {
    if (Frame && !Doc.BeforeCloseFrame())
        return false;
    // The first wizard stands over the main window, which stays when it is cancelled: a
    // project made elsewhere can still be opened from there.
    if (CreateFrame())
        ShowMainWindow();
    // The pages live for one wizard run: a new project starts from blank answers.
    if (!WizardOverride)
        OwnWizard = std::make_unique<CGuiWizard>(Frame.get());
    Doc.SetWizard(WizardOverride ? WizardOverride : OwnWizard.get());
    const bool made = Doc.NewProject();
    Doc.SetWizard(nullptr);
    OwnWizard.reset();
    // A cancelled wizard leaves the document emptied: the panes show so, the count too.
    if (!made) {
        Doc.RefreshViews();
        Frame->ShowSelectedCount(Doc.GetSelectedCount());
    }
    Frame->UpdateCaption();
    return made;
}

CTavrolinApp::OpenResult CTavrolinApp::OpenDocumentFile(const std::string& path) {
    if (Frame && SameFile(path, Doc.GetPathName()))
        return OpenResult::Opened;
    if (Frame && !Doc.BeforeCloseFrame())
        return OpenResult::Cancelled;
    const bool created = CreateFrame();
    bool opened = false;
    {
        CBusyScope busy(&Prompt);
        opened = Doc.OpenProject(path);
    }
    if (opened) {
        Doc.SetModifiedFlag(false);
    } else if (created) {
        DestroyFrame();
    }
    if (Frame)
        Frame->UpdateCaption();
    return opened ? OpenResult::Opened : OpenResult::Failed;
}

void CTavrolinApp::OnFileOpen() {
    const QString path =
        Gui().GetOpenFileName(Frame.get(), tr("File Open"), tr("Project (*.prj);;All Files (*)"));
    if (!path.isEmpty())
        OpenDocumentFile(path.toStdString());
}

void CTavrolinApp::OnOpenRecentFile(int index) {
    const auto& files = RecentFileList.Files();
    if (index < 0 || index >= static_cast<int>(files.size()))
        return;
    const std::string path = files[static_cast<std::size_t>(index)];
    if (OpenDocumentFile(path) == OpenResult::Failed) {
        RecentFileList.Remove(index);
        if (Frame)
            Frame->RebuildRecentFileMenu();
    }
}

void CTavrolinApp::OnAppAbout() {
    CAboutDlg dialog(ProgramIcon(), Frame.get());
    Gui().ExecDialog(dialog);
}
