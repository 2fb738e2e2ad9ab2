// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs by keyboard alone: where the focus starts and where Tab takes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <functional>
#include <memory>

#include "PreparedPage.h"
#include "ScriptedGuiServices.h"
#include "ui/ConfigureDlg.h"
#include "ui/DialogLayout.h"
#include "ui/ListQueryDlg.h"
#include "ui/WizardEmailFieldPage.h"
#include "ui/WizardFinishPage.h"
#include "ui/WizardListPage.h"
#include "ui/WizardMessagePage.h"

namespace {

// The control id of the control that has the focus (a spin box's inner line edit counts
// as its spin box).
int FocusedId(QWidget* dialog) {
    for (QWidget* w = dialog->focusWidget(); w && w != dialog; w = w->parentWidget())
        if (ControlId(w) != 0)
            return ControlId(w);
    return 0;
}

// Where the focus is when the dialog opens, then after each Tab until it comes round.
std::vector<int> TabStops(QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    std::vector<int> stops{FocusedId(&dialog)};
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const int id = FocusedId(&dialog);
        if (id == stops.front())
            break;
        stops.push_back(id);
    }
    dialog.hide();
    return stops;
}

}  // namespace

TEST(KeyboardTest, DialogsOpenOnTheirFirstFieldAndTabAsLaidOut) {
    struct Case {
        const char* Dialog;
        std::function<std::unique_ptr<QDialog>()> Make;
        std::vector<int> Stops;
    };
    const Case cases[] = {
        {"Configure",
         [] { return std::make_unique<CConfigureDlg>(CSettings()); },
         // Forget is greyed out while no certificate is trusted.
         {1000, 1001, 1002, 1003, 1040, 1041, 1049, 1050, 1051, 1048, 1042, 1043, 1044, 1045, 1046,
          1047, 1053, 1, 2}},
        {"Configure, a certificate trusted",
         [] {
             CSettings settings;
             settings.SMTPTrustedCertificate = "3F:A1:9C:07";
             return std::make_unique<CConfigureDlg>(settings);
         },
         {1000, 1001, 1002, 1003, 1040, 1041, 1049, 1050, 1051, 1052,
          1048, 1042, 1043, 1044, 1045, 1046, 1047, 1053, 1,    2}},
        {"List Query",
         [] {
             return std::make_unique<CListQueryDlg>(std::vector<std::string>{"A", "B"});
         },
         {1015, 1017, 1011, 1013, 1018, 1019, 1012, 1, 2}},
        {"wizard page 1, new message",
         [] { return PreparedPage<CWizardMessagePage>(); },
         {1003, 2, 1000}},
        {"wizard page 1, existing message",
         [] {
             return PreparedPage<CWizardMessagePage>(
                 [](CWizardMessagePage& page) { page.m_nMessageChoice = 1; });
         },
         {1004, 1006, 1005, 2, 1000}},
        {"wizard page 2",
         [] {
             return PreparedPage<CWizardListPage>(
                 [](CWizardListPage& page) { page.m_nListType = 1; });
         },
         {1010, 1007, 1005, CWizardListPage::kEncodingId, 2, 3, 1000}},
        {"wizard page 3",
         [] {
             return PreparedPage<CWizardEmailFieldPage>([](CWizardEmailFieldPage& page) {
                 page.m_pFieldNames = {"First", "Email"};
                 page.m_nFieldCount = 2;
             });
         },
         {1008, 2, 3, 1000}},
        {"wizard page 4", [] { return PreparedPage<CWizardFinishPage>(); }, {1004, 2, 3, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Dialog);
        const std::unique_ptr<QDialog> dialog = c.Make();
        EXPECT_EQ(TabStops(*dialog), c.Stops);
    }
}

// Return presses the wizard button that has the focus; elsewhere it is Next.
TEST(KeyboardTest, ReturnOnAWizardButtonPressesThatButton) {
    struct Case {
        const char* Focus;
        std::function<QWidget*(CWizardPage&)> Focused;
        int Result;
    };
    const Case cases[] = {
        {"Cancel", [](CWizardPage& page) { return page.CancelButton(); }, WizardPageCancel},
        {"< Back", [](CWizardPage& page) { return page.BackButton(); }, WizardPageBack},
        {"Next >", [](CWizardPage& page) { return page.NextButton(); }, WizardPageNext},
        {"a choice", [](CWizardPage& page) { return page.NextButton()->nextInFocusChain(); },
         WizardPageNext},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Focus);
        CWizardFinishPage page;
        page.Prepare();
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        QWidget* focused = c.Focused(page);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_TRUE(page.EndedByButton());
        EXPECT_EQ(page.result(), c.Result);
        page.hide();
    }
}

TEST(KeyboardTest, NextWithNoEmailFieldChosenSaysWhyAndStays) {
    CScriptedGuiServices services;
    CScopedGuiServices installed{services};
    CWizardEmailFieldPage page;
    page.m_pFieldNames = {"First", "Email"};
    page.m_nFieldCount = 2;
    page.Prepare();
    page.show();
    ASSERT_TRUE(page.m_listFields->selectedItems().isEmpty());

    page.NextButton()->click();

    EXPECT_FALSE(page.EndedByButton());
    EXPECT_TRUE(page.isVisible());
    ASSERT_EQ(services.Messages.size(), 1u);
    EXPECT_EQ(services.Messages[0].first,
              "Choose the field that holds the e-mail addresses, then press Next.");
    EXPECT_EQ(services.Messages[0].second, MessageStyle::OkExclamation);

    page.m_listFields->setCurrentRow(1);
    page.NextButton()->click();
    EXPECT_TRUE(page.EndedByButton());
    EXPECT_EQ(page.m_nEmailField, 1);
    EXPECT_EQ(services.Messages.size(), 1u);
}

// Each page is a window of its own: the focus frame is drawn on arrival, not only after a Tab.
TEST(KeyboardTest, EveryWizardPageArrivesShowingItsFocus) {
    struct Case {
        const char* Page;
        std::function<std::unique_ptr<QDialog>()> Make;
    };
    const Case cases[] = {
        {"page 1", [] { return PreparedPage<CWizardMessagePage>(); }},
        {"page 2", [] { return PreparedPage<CWizardListPage>(); }},
        {"page 3",
         [] {
             return PreparedPage<CWizardEmailFieldPage>([](CWizardEmailFieldPage& page) {
                 page.m_pFieldNames = {"First", "Email"};
                 page.m_nFieldCount = 2;
             });
         }},
        {"page 4", [] { return PreparedPage<CWizardFinishPage>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Page);
        const std::unique_ptr<QDialog> page = c.Make();
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        ASSERT_NE(page->focusWidget(), nullptr);
        QStyleOption drawn;
        drawn.initFrom(page->focusWidget());
        EXPECT_TRUE(drawn.state & QStyle::State_HasFocus);
        EXPECT_TRUE(drawn.state & QStyle::State_KeyboardFocusChange);
        page->hide();
    }
}
