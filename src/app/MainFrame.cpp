// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <memory>
#include <utility>

#include "app/CommandEvent.h"
#include "app/CommandTable.h"
#include "ui/CoreTexts.h"
#include "app/FrameArtwork.h"
#include "app/PasswordDlg.h"
#include "app/Translations.h"
#include "document/TavrolinDoc.h"
#include "mail/SendRun.h"
#include "platform/SecretStore.h"
#include "platform/UserPaths.h"
#include "ui/AppFonts.h"
#include "ui/CommandIds.h"
#include "ui/ConfigureDlg.h"
#include "ui/GuiServices.h"
#include "ui/GuiThread.h"
#include "ui/HelpWindow.h"
#include "ui/MessageText.h"
#include "ui/MessageView.h"
#include "ui/ProjectView.h"
#include "ui/RecordListBox.h"
#include "ui/StatusPane.h"

namespace {

const char kTitle[] = "Tavrolin";
const QPoint kFieldMenuOffset(86, 67);
const QSize kToolbarImage(16, 15);
const QSize kToolbarButton(24, 22);
constexpr int kCommandStateRefreshMs = 250;

// The recent-file item text: "&1 path", without the current folder when the file lies in it.
QString RecentFileText(int number, const std::string& path) {
    QString shown = QString::fromStdString(path);
    const QFileInfo info(shown);
    if (info.absolutePath() == QDir::currentPath())
        shown = info.fileName();
    shown.replace("&", "&&");
    return QString("&%1 %2").arg(number).arg(shown);
}

// The project's file name; "Untitled", in the user's language, before it has one.
QString ProjectTitle(const CTavrolinDoc& doc) {
    return doc.GetPathName().empty() ? TranslateCoreText(CCoreText(TextId::Untitled))
                                     : QString::fromStdString(doc.GetTitle());
}

bool IsInside(const QWidget* widget, const QWidget* ancestor) {
    return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}

}  // namespace

CMainFrame::CMainFrame(CTavrolinDoc& doc, CRecentFileList& recentFiles, QWidget* parent)
    : QMainWindow(parent),
      Doc(doc),
      RecentFiles(recentFiles),
      DocumentCommands(
          doc, [this](bool askForName) { return SaveDocument(askForName); }, this) {
    setObjectName("CMainFrame");
    GuiPrompt.SetParentWindow(this);
    LoadSettings();
    CreateClient();
    CreateMenus();
    CreateToolbar();
    CreateStatusBar();
    RegisterCommands();
    UpdateCaption();

    CommandRouter.SetLink(CCommandRouter::ActiveView, ProjectView);
    CommandRouter.SetLink(CCommandRouter::Document, &DocumentCommands);
    CommandRouter.SetLink(CCommandRouter::Frame, this);
    FocusConnection = connect(qApp, &QApplication::focusChanged, this,
                              [this](QWidget*, QWidget* now) { OnFocusChanged(now); });

    CommandStateTimer = new QTimer(this);
    connect(CommandStateTimer, &QTimer::timeout, this, &CMainFrame::RefreshCommandStates);
    CommandStateTimer->start(kCommandStateRefreshMs);
    // Keys during a run (eventFilter).
    qApp->installEventFilter(this);
}

CMainFrame::~CMainFrame() {
    // A run still going is paused, and ends while the frame is whole.
    Run.Pause();
    Worker.WaitForEnd();
    qApp->removeEventFilter(this);
    // The panes lose the focus while the base class destroys them, after this object is
    // gone: no more focus notices from here on.
    disconnect(FocusConnection);
    // The application writes them before it lets the frame go; this is the last resort,
    // said on stderr when it fails: no window is left to say it in.
    if (!SettingsSaved)
        SaveSettings();
    // The views detach from the document as they go; the document outlives the frame.
    if (Doc.MainWindow() == this)
        Doc.SetMainWindow(nullptr);
}

// ---- Settings ------------------------------------------------------------------------------

void CMainFrame::LoadSettings() {
    ::LoadSettings(SettingsFilePath(), Config);
}

bool CMainFrame::SaveSettings() {
    const std::string path = SettingsFilePath();
    SettingsSaved = true;
    if (EnsureParentDirectory(path) && ::SaveSettings(path, Config))
        return true;
    std::fprintf(stderr, "tavrolin: the settings cannot be written to %s\n", path.c_str());
    return false;
}

// A choice made in the menu is kept at once, not only when the window closes.
void CMainFrame::ToggleArrowKeysSelect() {
    Config.ArrowKeysSelect = Config.ArrowKeysSelect != 0 ? 0 : 1;
    ProjectView->RecordList()->SetArrowKeysSelect(Config.ArrowKeysSelect != 0);
    const std::string path = SettingsFilePath();
    if (!EnsureParentDirectory(path) || !::SaveSettings(path, Config))
        std::fprintf(stderr, "tavrolin: the settings cannot be written to %s\n", path.c_str());
}

void CMainFrame::SetCurrentProjectFile(const std::string& path) {
    Config.CurrentProjectFile = path;
    if (!path.empty()) {
        RecentFiles.Add(path);
        RebuildRecentFileMenu();
    }
    UpdateCaption();
}

void CMainFrame::OnConfigure() {
    CConfigureDlg dialog(Config);
    dialog.SetSecretServiceAvailable(SecretServiceAvailable());
    if (Gui().ExecDialog(dialog) != QDialog::Accepted)
        return;
    dialog.Apply(Config);
    // Written at once, so that a crash later keeps them.
    if (!SaveSettings())
        Gui().MessageBox(this,
                         tr("The settings cannot be written to %1.")
                             .arg(QString::fromStdString(SettingsFilePath())),
                         MessageStyle::OkExclamation);
    const std::string password = dialog.Password();
    if (password.empty())
        return;
    if (dialog.RememberPassword() && SecretServiceAvailable() &&
        StoreSmtpPassword(Config.SMTPServer, Config.SMTPUser, password)) {
        SmtpSessionPassword.clear();
        return;
    }
    // Not remembered: kept for this session only, never written anywhere.
    SmtpSessionPassword = password;
}

// ---- Window parts --------------------------------------------------------------------------

void CMainFrame::CreateClient() {
    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setChildrenCollapsible(false);
    ProjectView = new CProjectView(&Doc, Splitter);
    ProjectView->RecordList()->SetArrowKeysSelect(Config.ArrowKeysSelect != 0);
    MessageView = new CMessageView(&Doc, Splitter);
    Splitter->addWidget(ProjectView);
    Splitter->addWidget(MessageView);
    // The records are on top, yet Tab goes as the user reads the window: the message's
    // fields, its body, then the records.
    setTabOrder(MessageView->Body(), ProjectView->focusProxy());
    const int half = std::max(1, height() / 2);
    Splitter->setSizes({half, half});
    setCentralWidget(Splitter);
}

QAction* CMainFrame::MakeMenuAction(int id, QMenu* menu) {
    const CCommandInfo* info = FindCommand(id);
    auto* action = new QAction(menu ? static_cast<QObject*>(menu) : this);
    if (info) {
        action->setText(CommandMenuText(*info));
        action->setStatusTip(CommandPrompt(*info));
        action->setShortcuts(info->Keys);
    }
    connect(action, &QAction::triggered, this, [this, id] { PostMenuCommand(id); });
    MenuActions[id] = action;
    if (menu)
        menu->addAction(action);
    else
        addAction(action);
    return action;
}

void CMainFrame::CreateMenus() {
    for (const CMenuPopup& popup : MenuBarLayout()) {
        QMenu* menu = menuBar()->addMenu(MenuTitle(popup));
        for (int item : popup.Items) {
            if (item == kMenuSeparator) {
                menu->addSeparator();
            } else if (item == kMenuRecentFiles) {
                FileMenu = menu;
                for (int i = 0; i < CRecentFileList::kSize; ++i) {
                    QAction* action = MakeMenuAction(ID_FILE_MRU_FILE1 + i, menu);
                    RecentFileActions.push_back(action);
                }
            } else {
                QAction* action = MakeMenuAction(item, menu);
                if (item == ID_VIEW_TOOLBAR || item == ID_VIEW_STATUS_BAR ||
                    item == ID_VIEW_ARROW_KEYS_SELECT)
                    action->setCheckable(true);
            }
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
        // Shortcuts stay live while the menu is closed; whether the command may run is
        // decided when it arrives.
        connect(menu, &QMenu::aboutToHide, this, [menu] {
            for (QAction* action : menu->actions())
                action->setEnabled(true);
        });
    }
    MakeMenuAction(ID_NEXT_PANE, nullptr);
    MakeMenuAction(ID_PREV_PANE, nullptr);
    RebuildRecentFileMenu();
}

void CMainFrame::RebuildRecentFileMenu() {
    const auto& files = RecentFiles.Files();
    for (std::size_t i = 0; i < RecentFileActions.size(); ++i) {
        QAction* action = RecentFileActions[i];
        if (i < files.size()) {
            action->setText(RecentFileText(static_cast<int>(i) + 1, files[i]));
            action->setVisible(true);
        } else if (i == 0) {
            action->setText(tr("Recent File"));
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
}

void CMainFrame::CreateToolbar() {
    ToolBarWidget = new QToolBar(this);
    ToolBarWidget->setObjectName("toolbar");
    ToolBarWidget->setWindowTitle(tr("Toolbar"));
    ToolBarWidget->setMovable(false);
    ToolBarWidget->setFloatable(false);
    ToolBarWidget->setIconSize(kToolbarImage);
    ToolBarWidget->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (int id : ToolbarLayout()) {
        if (id == 0) {
            ToolBarWidget->addSeparator();
            continue;
        }
        const CCommandInfo* info = FindCommand(id);
        auto* action = new QAction(ToolbarImage(info ? info->ToolbarImage : -1), QString(), this);
        const QString name = info ? CommandButtonName(*info) : QString();
        const QString prompt = info ? CommandPrompt(*info) : QString();
        // The button shows only its picture; the text is what tooltips and screen readers say.
        action->setText(name);
        action->setStatusTip(prompt);
        action->setToolTip(name);
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        ToolBarWidget->addAction(action);
        if (QWidget* button = ToolBarWidget->widgetForAction(action)) {
            button->setFixedSize(kToolbarButton);
            button->setAccessibleName(name);
            button->setAccessibleDescription(prompt);
        }
        ToolbarActions[id] = action;
    }
    addToolBar(Qt::TopToolBarArea, ToolBarWidget);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    bar->setFont(AppFonts().ListFont);
    Pane0 = new CStatusPane(tr("Ready"), bar);
    Pane1 = new CStatusPane(bar);
    Pane0->setAccessibleName(tr("Prompt"));
    Pane1->setAccessibleName(tr("Status"));
    for (CStatusPane* pane : {Pane0, Pane1}) {
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setFont(AppFonts().ListFont);
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 640;
    Pane1->setFixedWidth(screenWidth / 4);
    bar->addWidget(Pane0, 1);
    bar->addPermanentWidget(Pane1);
}

void CMainFrame::UpdateCaption() {
    setWindowTitle(QString("%1 - %2").arg(kTitle, ProjectTitle(Doc)));
}

// A send run's progress comes from its thread; the pane shows it on the window's, in order.
void CMainFrame::SetStatusText(const CCoreText& text) {
    PostToThreadOf(this, [this, text] { Pane1->setText(TranslateCoreText(text)); });
}

QToolButton* CMainFrame::ToolbarButton(int id) {
    auto it = ToolbarActions.find(id);
    if (it == ToolbarActions.end())
        return nullptr;
    return qobject_cast<QToolButton*>(ToolBarWidget->widgetForAction(it->second));
}

QAction* CMainFrame::MenuAction(int id) {
    auto it = MenuActions.find(id);
    return it == MenuActions.end() ? nullptr : it->second;
}

// ---- Command routing -----------------------------------------------------------------------

void CMainFrame::RegisterCommands() {
    AddCommand(ID_FILE_CONFIGURE, [this] { OnConfigure(); });
    AddCommand(ID_MESSAGE_SEND, [this] { OnSend(); });
    AddCommand(ID_MESSAGE_PAUSE, [this] { OnPause(); });
    AddCommand(
        ID_MESSAGE_ATTACH, [this] { OnAttach(); }, [this] { return ActiveDocument != nullptr; });
    AddCommand(
        ID_LIST_CLEAR_STATUS, [this] { OnClearStatus(); },
        [this] { return ActiveDocument != nullptr; });
    AddCommand(ID_INSERT_FIELD, [this] { OnInsertField(); });
    for (int id = ID_FIELD_FIRST; id <= ID_FIELD_LAST; ++id)
        AddCommand(id, [this, id] { OnInsertFieldItem(id); });
    AddCommand(ID_HELP_CONTENTS, [this] { OnHelpContents(); });
    AddCommand(ID_VIEW_TOOLBAR, [this] { ToolBarWidget->setVisible(ToolBarWidget->isHidden()); });
    AddCommand(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    AddCommand(ID_VIEW_ARROW_KEYS_SELECT, [this] { ToggleArrowKeysSelect(); });
    AddCommand(ID_NEXT_PANE, [this] { SwitchPane(); });
    AddCommand(ID_PREV_PANE, [this] { SwitchPane(); });
    RegisterMessageMenu();
}

void CMainFrame::ExecuteCommand(int id) {
    // While a run is under way only Send (which then returns) and Pause may reach the
    // frame: anything else could replace or rewrite the project the run is working on.
    if (RunInProgress() && id != ID_MESSAGE_SEND && id != ID_MESSAGE_PAUSE) {
        Gui().Beep();
        return;
    }
    if (CommandRouter.IsEnabled(id))
        CommandRouter.Route(id);
    RefreshCommandStates();
}

void CMainFrame::PostMenuCommand(int id) {
    PostCommand(this, id);
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() == CCommandEvent::Type()) {
        const int id = static_cast<CCommandEvent*>(event)->Id;
        // During a run a menu command beeps, except Pause, which pauses as the toolbar's does.
        if (RunInProgress() && id != ID_MESSAGE_PAUSE)
            Gui().Beep();
        else
            ExecuteCommand(id);
        return true;
    }
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        Pane0->setText(tip.isEmpty() ? tr("Ready") : tip);
        return true;
    }
    return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Keys stay keys during a run: no shortcut turns into a command, and no key (Esc closing
    // a menu, say) touches the run. Menu-bar mnemonics still open their menus, whose commands
    // then beep like any other, except Pause.
    if (event->type() == QEvent::Shortcut && RunInProgress() && qobject_cast<QAction*>(watched))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::UpdateMenu(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        for (const auto& [id, menuAction] : MenuActions) {
            if (menuAction != action)
                continue;
            if (IsRecentFileCommand(id) && RecentFiles.Files().empty()) {
                action->setEnabled(false);  // the greyed "Recent File" place holder
                continue;
            }
            action->setEnabled(CommandRouter.IsEnabled(id));
            if (id == ID_VIEW_TOOLBAR)
                action->setChecked(!ToolBarWidget->isHidden());
            if (id == ID_VIEW_STATUS_BAR)
                action->setChecked(!statusBar()->isHidden());
            if (id == ID_VIEW_ARROW_KEYS_SELECT)
                action->setChecked(Config.ArrowKeysSelect != 0);
        }
    }
}

void CMainFrame::RefreshCommandStates() {
    for (const auto& [id, action] : ToolbarActions)
        action->setEnabled(CommandRouter.IsEnabled(id));
}

void CMainFrame::OnFocusChanged(QWidget* now) {
    if (IsInside(now, ProjectView))
        CommandRouter.SetLink(CCommandRouter::ActiveView, ProjectView);
    else if (IsInside(now, MessageView))
        CommandRouter.SetLink(CCommandRouter::ActiveView, MessageView);
}

void CMainFrame::SwitchPane() {
    const bool messageActive = CommandRouter.GetLink(CCommandRouter::ActiveView) == MessageView;
    QWidget* next = messageActive ? static_cast<QWidget*>(ProjectView) : MessageView;
    CommandRouter.SetLink(CCommandRouter::ActiveView,
                          messageActive ? static_cast<const CCommandTarget*>(ProjectView)
                                        : static_cast<const CCommandTarget*>(MessageView));
    next->setFocus(Qt::OtherFocusReason);
}

// ---- Document ------------------------------------------------------------------------------

void CMainFrame::SetCurrentDocument(CTavrolinDoc* doc) {
    ActiveDocument = doc;
    FieldPopup = std::make_unique<QMenu>(this);
    if (!doc)
        return;
    for (int i = 0; i < doc->GetFieldCount() && i < ID_FIELD_LAST - ID_FIELD_FIRST + 1; ++i) {
        const int id = ID_FIELD_FIRST + i;
        QAction* item = FieldPopup->addAction(DecodeText(doc->GetFieldName(i)));
        item->setData(id);
    }
}

bool CMainFrame::SaveModified(CTavrolinDoc& doc) {
    if (!doc.IsModified())
        return true;
    const QString text = tr("Save changes to %1?").arg(ProjectTitle(doc));
    switch (Gui().AskSaveChanges(this, text)) {
        case SaveChangesAnswer::Yes:
            return SaveDocument(false);
        case SaveChangesAnswer::No:
            return true;
        case SaveChangesAnswer::Cancel:
            break;
    }
    return false;
}

bool CMainFrame::SaveDocument(bool askForName) {
    std::string path = Doc.GetPathName();
    if (askForName || path.empty()) {
        const QString chosen =
            Gui().GetSaveFileName(this, tr("Save As"), tr("Project (*.prj)"), "prj");
        if (chosen.isEmpty())
            return false;
        path = chosen.toStdString();
    }
    CBusyScope busy(&GuiPrompt);
    const bool saved = Doc.SaveProject(path);
    UpdateCaption();
    return saved;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (RunInProgress() || !Doc.BeforeCloseFrame()) {
        if (RunInProgress()) {
            Gui().Beep();
            Pane0->setText(tr("Pause the send run before closing"));
        }
        event->ignore();
        return;
    }
    if (!SaveSettings())
        Gui().MessageBox(this,
                         tr("The settings cannot be written to %1.")
                             .arg(QString::fromStdString(SettingsFilePath())),
                         MessageStyle::OkExclamation);
    event->accept();
    emit Closed();
}

// ---- Frame commands ------------------------------------------------------------------------

void CMainFrame::OnSend() {
    // A Send during a run returns at once.
    if (RunInProgress())
        return;
    CSendRunContext context = OnWorker(SendContext());
    // Said where the person looks during a run, without stopping it.
    context.Notice = [this](const CCoreText& notice) {
        PostToThreadOf(this, [this, notice] { Pane0->setText(TranslateCoreText(notice)); });
    };
    struct COutcome {
        SendEnding Ending = SendEnding::NoProject;
        CResult Failure;
    };
    auto outcome = std::make_shared<COutcome>();
    Worker.Start([context, outcome] { outcome->Ending = ::OnSend(context, &outcome->Failure); },
                 [this, outcome] { OnSendEnded(outcome->Ending, outcome->Failure); });
}

void CMainFrame::OnSendEnded(SendEnding ending, const CResult& failure) {
    // The run leaves its last progress text in the pane; a pause is said as such.
    if (ending == SendEnding::Paused)
        Pane1->setText(tr("Paused"));
    // The run ends with the reason it stopped short, the server's own words included.
    if (ending != SendEnding::Paused && failure.Failed() && !failure.Describe().Empty())
        GuiPrompt.ShowMessage(failure.Describe(), MessageStyle::OkExclamation);
    // A certificate that could not be verified may be trusted by its fingerprint, as mail
    // programs offer; the next run then takes it.
    if (!failure.RefusedCertificate.empty() &&
        Gui().MessageBox(this,
                         tr("Trust the certificate of %1 with the SHA-256 fingerprint\n%2\nfor "
                            "this server from now on?")
                             .arg(QString::fromStdString(Config.SMTPServer),
                                  QString::fromStdString(failure.RefusedCertificate)),
                         MessageStyle::YesNoQuestionDefaultNo) == MessageAnswer::Yes) {
        Config.SMTPTrustedCertificate = failure.RefusedCertificate;
        if (!SaveSettings())
            Gui().MessageBox(this,
                             tr("The settings cannot be written to %1: the certificate is "
                                "trusted only until Tavrolin ends.")
                                 .arg(QString::fromStdString(SettingsFilePath())),
                             MessageStyle::OkExclamation);
    }
    RefreshCommandStates();
}

bool CMainFrame::AskSmtpPassword(const CSettings& settings, std::string& password) {
    CPasswordDlg dialog(QString::fromStdString(settings.SMTPUser),
                        QString::fromStdString(settings.SMTPServer), this);
    if (Gui().ExecDialog(dialog) != QDialog::Accepted)
        return false;
    password = dialog.Password();
    return true;
}

void CMainFrame::OnPause() {
    Run.Pause();
}

void CMainFrame::OnAttach() {
    if (!ActiveDocument)
        return;
    const QStringList files = Gui().GetOpenFileNames(this, tr("Attach"), tr("All Files (*)"));
    if (files.isEmpty())
        return;
    // The pane's edits go into the document first, so showing the attachment keeps them.
    MessageView->StoreMessage();
    std::string attachment = ActiveDocument->GetAttachment();
    for (const QString& file : files) {
        if (!attachment.empty())
            attachment += ";";
        attachment += file.toStdString();
    }
    ActiveDocument->SetAttachment(attachment);
    ActiveDocument->SetModifiedFlag();
    MessageView->ShowAttachments();
}

void CMainFrame::OnClearStatus() {
    if (ActiveDocument)
        ActiveDocument->ClearStatusFrom(0);
}

void CMainFrame::OnInsertField() {
    if (!FieldPopup)
        return;
    const QPoint at = frameGeometry().topLeft() + kFieldMenuOffset;
    QAction* chosen = Gui().ExecPopupMenu(*FieldPopup, at);
    if (chosen)
        PostMenuCommand(chosen->data().toInt());
}

void CMainFrame::OnInsertFieldItem(int id) {
    if (ActiveDocument)
        ActiveDocument->InsertField(id - ID_FIELD_FIRST);
}

void CMainFrame::ShowHelpContents() {
    OnHelpContents();
}

void CMainFrame::OnHelpContents() {
    if (!ShowHelpWindow(this, ProgramLanguage()))
        Gui().MessageBox(this, tr("Failed to launch help."), MessageStyle::OkExclamation);
}
