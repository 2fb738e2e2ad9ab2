// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>

#include "app/MainFrame.h"
#include "platform/UserPaths.h"
#include "project/RecordStatus.h"
#include "ui/WizardEmailFieldPage.h"
#include "ui/WizardFinishPage.h"
#include "ui/WizardListPage.h"
#include "ui/WizardMessagePage.h"

CShellTest::CShellTest() {
    SetSettingsFilePath(Temp.File("config/tavrolin.ini"));
    if (const char* state = std::getenv("XDG_STATE_HOME"))
        SavedStateHome = state;
    setenv("XDG_STATE_HOME", Temp.File("state").c_str(), 1);
}

CShellTest::~CShellTest() {
    App.reset();
    if (SavedStateHome.empty())
        unsetenv("XDG_STATE_HOME");
    else
        setenv("XDG_STATE_HOME", SavedStateHome.c_str(), 1);
}

std::vector<CFixtureRecord> CShellTest::FourRecords() {
    return {{"Anna", "Berg", "anna.berg@example.com"},
            {"Bruno", "Costa", "bruno.costa@example.org"},
            {"Chloe", "Dupont", "chloe.dupont@example.com"},
            {"David", "Evans", "david.evans@example.net"}};
}

std::string CShellTest::WriteList(const std::string& name,
                                  const std::vector<CFixtureRecord>& records) {
    std::string list = "First\tLast\tEmail\n";
    for (const CFixtureRecord& r : records)
        list += r.First + "\t" + r.Last + "\t" + r.Email + "\n";
    return Temp.Write(name, list);
}

std::string CShellTest::WriteProject(const std::string& name,
                                     const std::vector<CFixtureRecord>& records,
                                     int selectedCount) {
    WriteList(name + ".list", records);
    Temp.Write(name + ".txt",
               "To: [[Email]]\nFrom: \nSubject: Hello\nAttachment: \nDear [[First]],\n\nNews.\n");
    std::string flags(kStatusFileSize, '\0');
    for (int i = 0; i < selectedCount; ++i)
        flags[static_cast<std::size_t>(i)] = '\x80';
    Temp.Write(name + ".prh", flags);
    return Temp.Write(name + ".prj", "[Settings]\nMessageFile=" + name + ".txt\nDBFile=" + name +
                                         ".list\nDBFileType=0\nEmailFieldString=Email\n"
                                         "EmailFieldIndex=2\nHelperFile=" +
                                         name + ".prh\nLastIndexSent=0\n");
}

void CShellTest::WriteSettings(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string text = "[Settings]\n";
    for (const auto& [key, value] : keys)
        text += key + "=" + value + "\n";
    Temp.Write("config/tavrolin.ini", text);
}

CMainFrame* CShellTest::StartApp() {
    App = std::make_unique<CTavrolinApp>();
    App->InitInstance();
    ProcessEvents();
    return App->MainFrame();
}

CMainFrame* CShellTest::OpenProject(const std::string& path) {
    if (!App)
        App = std::make_unique<CTavrolinApp>();
    EXPECT_EQ(App->OpenDocumentFile(path), CTavrolinApp::OpenResult::Opened);
    if (App->MainFrame())
        App->MainFrame()->show();
    ProcessEvents();
    return App->MainFrame();
}

void CShellTest::QueueWizard(const std::string& listPath, int emailField) {
    Services.DialogScripts.push_back([](QDialog& dialog) {
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->objectName() == "INTRO" && window->isVisible())
                << "the splash is gone before the wizard starts";
        auto& page = dynamic_cast<CWizardMessagePage&>(dialog);
        page.NewMessageButton()->click();
        return ClickAndResult(page, page.NextButton());
    });
    Services.DialogScripts.push_back([listPath](QDialog& dialog) {
        auto& page = dynamic_cast<CWizardListPage&>(dialog);
        page.TypeButton(0)->click();
        page.PathEdit()->setText(QString::fromStdString(listPath));
        return ClickAndResult(page, page.NextButton());
    });
    Services.DialogScripts.push_back([emailField](QDialog& dialog) {
        auto& page = dynamic_cast<CWizardEmailFieldPage&>(dialog);
        page.m_listFields->setCurrentRow(emailField);
        return ClickAndResult(page, page.NextButton());
    });
    Services.DialogScripts.push_back([](QDialog& dialog) {
        auto& page = dynamic_cast<CWizardFinishPage&>(dialog);
        page.NoButton()->click();
        return ClickAndResult(page, page.NextButton());
    });
}

void CShellTest::ProcessEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    WaitForRunEnd();
}

void CShellTest::WaitForRunEnd() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<CMainFrame*>(window))
            frame->WaitForRunEnd();
}

void CShellTest::ChooseMenu(int id) {
    QAction* action = App && App->MainFrame() ? App->MainFrame()->MenuAction(id) : nullptr;
    ASSERT_NE(action, nullptr) << "no menu item " << id;
    action->trigger();
    ProcessEvents();
}
