// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <map>
#include <memory>
#include <string>

#include "app/CommandRouter.h"
#include "app/DocumentCommands.h"
#include "app/GuiPrompt.h"
#include "app/SendWorker.h"
#include "mail/RunControl.h"
#include "project/MainWindow.h"
#include "project/Settings.h"
#include "ui/CommandTarget.h"
#include "ui/StatusPane.h"

class CMessageView;
struct CResult;
struct CSendRunContext;
enum class SendEnding;
class CProjectView;
class CTavrolinDoc;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;

// The main window: menu bar, toolbar, two-pane status bar and the record list above the
// message. Holds the settings while it lives and routes every command.
class CMainFrame : public QMainWindow, public IMainWindow, public CCommandTarget {
    Q_OBJECT
public:
    CMainFrame(CTavrolinDoc& doc, CRecentFileList& recentFiles, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // ---- IMainWindow -------------------------------------------------------------------
    void SetCurrentDocument(CTavrolinDoc* doc) override;
    void SetCurrentProjectFile(const std::string& path) override;
    void SetStatusText(const CCoreText& text) override;
    CSettings& Settings() { return Config; }
    void ShowHelpContents() override;
    bool SaveModified(CTavrolinDoc& doc) override;
    void OnConfigure();

    void LoadSettings();
    // False (said on stderr) when the settings file cannot be written.
    bool SaveSettings();
    // View > Arrow Keys Select Records.
    void ToggleArrowKeysSelect();
    // True once a close or a trusted certificate wrote the settings (or tried to).
    bool SettingsSaveTried() const { return SettingsSaved; }

    // ---- Commands ----------------------------------------------------------------------
    CCommandRouter& Router() { return CommandRouter; }
    // A toolbar button's way in: routed at once, not through the event queue.
    void ExecuteCommand(int id);
    // A menu item's or shortcut's way in: queued, routed when the queue reaches it.
    void PostMenuCommand(int id);
    void RefreshCommandStates();
    // File Save and Save As: true when the project reached the disk.
    bool SaveDocument(bool askForName);
    void RebuildRecentFileMenu();
    void UpdateCaption();

    // ---- Parts, for the application and for tests --------------------------------------
    CTavrolinDoc& Document() { return Doc; }
    // The document the Message menu, Send, Clear Status and the field menu act on; null
    // before a project is loaded.
    CTavrolinDoc* CurrentDocument() const { return ActiveDocument; }
    // Pause of the run or test mail under way, if any.
    CRunControl& RunControl() { return Run; }
    // From the Send (or the test mail) until its closing boxes are done.
    bool RunInProgress() const { return Run.Running() || Worker.Busy(); }
    // Lets the window work until the run or test mail under way has ended (for tests).
    void WaitForRunEnd() { Worker.WaitForEnd(); }
    CProjectView* ProjectPane() { return ProjectView; }
    CMessageView* MessagePane() { return MessageView; }
    CStatusPane* StatusPane(int index) { return index == 0 ? Pane0 : Pane1; }
    QToolBar* Toolbar() { return ToolBarWidget; }
    QToolButton* ToolbarButton(int id);
    QAction* MenuAction(int id);
    QMenu* FieldMenu() { return FieldPopup.get(); }
    CGuiPrompt& Prompt() { return GuiPrompt; }
    // The session's SMTP password typed into Configure without "Remember password".
    const std::string& SessionPassword() const { return SmtpSessionPassword; }

signals:
    void Closed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateClient();
    void CreateMenus();
    void CreateToolbar();
    void CreateStatusBar();
    void RegisterCommands();
    QAction* MakeMenuAction(int id, QMenu* menu);
    void UpdateMenu(QMenu* menu);
    void OnFocusChanged(QWidget* now);
    void SwitchPane();

    void OnSend();
    void OnSendEnded(SendEnding ending, const CResult& failure);
    void OnPause();
    void OnAttach();
    void OnClearStatus();
    void OnInsertField();
    void OnInsertFieldItem(int id);
    void OnHelpContents();
    bool AskSmtpPassword(const CSettings& settings, std::string& password);
    // The Message menu's Preview, Send Test and Message Options (MessageMenu.cpp).
    void RegisterMessageMenu();
    void OnPreview();
    void OnSendTest();
    void OnMessageOptions();
    CSendRunContext SendContext();
    // context made for a run on the worker: what it calls back of the window and the
    // document runs on the window's thread, the run waiting for the answer.
    CSendRunContext OnWorker(CSendRunContext context);

    CTavrolinDoc& Doc;
    CTavrolinDoc* ActiveDocument = nullptr;
    CRunControl Run;
    CRecentFileList& RecentFiles;
    CSettings Config;
    bool SettingsSaved = false;
    std::string SmtpSessionPassword;
    CGuiPrompt GuiPrompt;
    CCommandRouter CommandRouter;
    CDocumentCommands DocumentCommands;

    QSplitter* Splitter = nullptr;
    CProjectView* ProjectView = nullptr;
    CMessageView* MessageView = nullptr;
    QToolBar* ToolBarWidget = nullptr;
    CStatusPane* Pane0 = nullptr;
    CStatusPane* Pane1 = nullptr;
    QMenu* FileMenu = nullptr;
    std::vector<QAction*> RecentFileActions;
    std::map<int, QAction*> MenuActions;
    std::map<int, QAction*> ToolbarActions;
    std::unique_ptr<QMenu> FieldPopup;
    QTimer* CommandStateTimer = nullptr;
    QMetaObject::Connection FocusConnection;
    // Last: it ends a job still running before the rest goes.
    CSendWorker Worker;
};
