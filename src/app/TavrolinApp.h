// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <string>

#include "app/GuiPrompt.h"
#include "document/TavrolinDoc.h"
#include "project/ProjectWizard.h"
#include "project/Settings.h"
#include "ui/CommandTarget.h"

class CMainFrame;
class CSplashWnd;

// The application: start-up, the one project document, File New and Open, the recent
// files, About and the end of the run.
class CTavrolinApp : public QObject, public CCommandTarget {
    Q_OBJECT
public:
    enum class OpenResult { Opened, Cancelled, Failed };

    CTavrolinApp();
    ~CTavrolinApp() override;

    // Start-up: dialogs, recent files, fonts, splash, then the project asked for (a path
    // from the command line), else the last project, else a new one.
    bool InitInstance(const std::string& projectToOpen = {});
    // The project named on the command line (`tavrolin [PROJECT.prj]`), made absolute;
    // empty when none is named. arguments as QCoreApplication::arguments() gives them.
    static std::string ProjectArgument(const QStringList& arguments);
    // Writes the recent-file list; returns exitCode.
    int ExitInstance(int exitCode);

    bool OnFileNew();
    void OnFileOpen();
    void OnAppAbout();
    // Opens path as the project, creating the main window when there is none.
    OpenResult OpenDocumentFile(const std::string& path);

    CMainFrame* MainFrame() { return Frame.get(); }
    CTavrolinDoc& Document() { return Doc; }
    CRecentFileList& RecentFiles() { return RecentFileList; }
    // Used instead of the dialogs of the real wizard (tests).
    void SetWizard(IProjectWizard* wizard);

signals:
    // The main window was closed: the program is to end.
    void MainWindowClosed();

private:
    bool CreateFrame();
    void DestroyFrame();
    void OnOpenRecentFile(int index);
    void ShowMainWindow();

    CRecentFileList RecentFileList;
    CTavrolinDoc Doc;
    CGuiPrompt Prompt;
    IProjectWizard* WizardOverride = nullptr;
    std::unique_ptr<IProjectWizard> OwnWizard;  // fresh for every File New
    std::unique_ptr<CMainFrame> Frame;
    bool ShowMaximized = false;
};
