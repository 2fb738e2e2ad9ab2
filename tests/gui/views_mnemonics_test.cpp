// SPDX-License-Identifier: GPL-3.0-or-later
// Alt and a letter in every dialog and window, English and German: each letter reaches one
// control, and in the wizard every control has one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <functional>
#include <map>
#include <memory>

#include "PreparedPage.h"
#include "app/BusyTaskDlg.h"
#include "app/PasswordDlg.h"
#include "app/Translations.h"
#include "document/TavrolinDoc.h"
#include "ui/AboutDlg.h"
#include "ui/ConfigureDlg.h"
#include "ui/DsnBuilderDlg.h"
#include "ui/ListQueryDlg.h"
#include "ui/MessageOptionsDlg.h"
#include "ui/PreviewWnd.h"
#include "ui/SendTestDlg.h"
#include "ui/WizardEmailFieldPage.h"
#include "ui/WizardFinishPage.h"
#include "ui/WizardListPage.h"
#include "ui/WizardMessagePage.h"

namespace {

// The letter after the one '&' of a text, lower case; none when it has no mnemonic.
QChar Mnemonic(const QString& text) {
    // "&&" stands for a plain ampersand in Qt, so it is masked first, by two characters to keep
    // the positions the same. "R&&D &Next" becomes "R__D &Next", the '&' is found at 5, and
    // text[6] gives 'n'. The copy is needed because replace() changes the string it is called on.
    const int at = QString(text).replace("&&", "__").indexOf('&');
    // A lone '&' at the very end has no letter after it and counts as no mnemonic.
    return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
}

// A control's own mnemonic, or that of the label naming it.
QChar MnemonicOf(QWidget* control, QWidget* dialog) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return Mnemonic(button->text());
    // Controls without a text of their own, such as edit fields and lists, are reached through the
    // label whose buddy they are. isHidden() asks whether the label itself was hidden, so it also
    // works while the dialog is not on screen.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->buddy() == control && !label->isHidden())
            return Mnemonic(label->text());
    return QChar();
}

}  // namespace

TEST(MnemonicTest, EachLetterReachesOneControlInEveryDialogAndLanguage) {
    // Declared before the cases because the preview's factory captures it by reference.
    CTavrolinDoc previewed;
    struct Case {
        const char* Dialog;
        // A factory and not a finished widget, since the texts are fixed when a dialog is built
        // and that has to happen after the language is installed.
        std::function<std::unique_ptr<QWidget>()> Make;
        bool EveryControl;  // every control that takes the focus has a letter
    };
    // With false a dialog is checked just for two controls sharing a letter. The first two wizard
    // pages come in more than one state, because the choice made on them decides which controls
    // can be reached.
    const Case cases[] = {
        {"Configure", [] { return std::make_unique<CConfigureDlg>(CSettings()); }, false},
        {"List Query",
         [] {
             return std::make_unique<CListQueryDlg>(std::vector<std::string>{"A", "B"});
         },
         false},
        {"Message Options", [] { return std::make_unique<CMessageOptionsDlg>(CMessageOptions()); },
         false},
        {"Send Test", [] { return std::make_unique<CSendTestDlg>("me@example.com", 0, 3); }, false},
        {"Data source builder", [] { return std::make_unique<CDsnBuilderDlg>(); }, false},
        {"wizard page 1, new message", [] { return PreparedPage<CWizardMessagePage>(); }, true},
        {"wizard page 1, existing message",
         [] {
             return PreparedPage<CWizardMessagePage>(
                 [](CWizardMessagePage& page) { page.m_nMessageChoice = 1; });
         },
         true},
        {"wizard page 2, text list",
         [] {
             return PreparedPage<CWizardListPage>(
                 [](CWizardListPage& page) { page.m_nListType = 1; });
         },
         true},
        {"wizard page 2, ODBC list",
         [] {
             return PreparedPage<CWizardListPage>(
                 [](CWizardListPage& page) { page.m_nListType = 2; });
         },
         true},
        {"wizard page 3",
         [] {
             return PreparedPage<CWizardEmailFieldPage>([](CWizardEmailFieldPage& page) {
                 page.m_pFieldNames = {"First", "Email"};
                 page.m_nFieldCount = 2;
             });
         },
         true},
        {"wizard page 4", [] { return PreparedPage<CWizardFinishPage>(); }, true},
        {"SMTP password", [] { return std::make_unique<CPasswordDlg>("anna", "smtp.example.com"); },
         false},
        {"busy task", [] { return std::make_unique<CBusyTaskDlg>(nullptr, "Reading the list"); },
         false},
        {"About", [] { return std::make_unique<CAboutDlg>(QIcon()); }, false},
        {"Preview",
         [&previewed] {
             return std::make_unique<CPreviewWnd>(previewed, [] { return CSender(); });
         },
         false},
    };
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::German)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // Has to come before c.Make(), or the dialog would be built with the texts of the language
        // before.
        InstallTranslations(*qApp, locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Dialog);
            const std::unique_ptr<QWidget> dialog = c.Make();
            // Starts empty for each dialog, as the same letter may be used again in another one.
            std::map<QChar, QString> taken;
            for (QWidget* control : dialog->findChildren<QWidget*>()) {
                // isVisibleTo() tells whether a control would show if the dialog did. Controls
                // that are hidden or disabled do not answer to their letter, so they may share it
                // with one that does.
                if (!control->isVisibleTo(dialog.get()) || !control->isEnabled())
                    continue;
                QString text;
                if (auto* button = qobject_cast<QAbstractButton*>(control))
                    text = button->text();
                else if (auto* label = qobject_cast<QLabel*>(control))
                    text = label->text();
                // A control that is neither button nor label leaves the text empty and so gets a
                // null key, which is skipped below.
                const QChar key = Mnemonic(text);
                if (!key.isNull()) {
                    EXPECT_EQ(taken.count(key), 0u)
                        << text.toStdString() << " and " << taken[key].toStdString()
                        << " share a mnemonic";
                    taken.emplace(key, text);
                }
                const bool takesFocus = control->focusPolicy() & Qt::TabFocus;
                // Left out are widgets that hand their focus on to another, labels, and the inner
                // parts of compound controls, which are not direct children of the dialog.
                if (c.EveryControl && takesFocus && !control->focusProxy() &&
                    !qobject_cast<QLabel*>(control) && control->parentWidget() == dialog.get()) {
                    EXPECT_FALSE(MnemonicOf(control, dialog.get()).isNull())
                        << control->metaObject()->className() << " "
                        << control->accessibleName().toStdString() << " has no mnemonic";
                }
            }
        }
    }
    // The translation belongs to the whole application, so English is put back for the tests that
    // run after this one in the same process.
    InstallTranslations(*qApp, QLocale(QLocale::English));
}
