// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "ScriptedGuiServices.h"
#include "ui/GuiWizard.h"
#include "ui/WizardEmailFieldPage.h"
#include "ui/WizardFinishPage.h"
#include "ui/WizardListPage.h"
#include "ui/WizardMessagePage.h"
#include "views_fixture.h"

namespace {

using Script = CScriptedGuiServices::DialogScript;

// The page behind a dialog the services were asked to show.
template <class Page>
Page& As(QDialog& dialog) {
    auto* page = dynamic_cast<Page*>(&dialog);
    if (!page)
        ADD_FAILURE() << "unexpected page \"" << dialog.windowTitle().toStdString() << "\"";
    return *page;
}

class WizardTest : public ViewsProjectTest {
protected:
    void SetUp() override {
        ViewsProjectTest::SetUp();
        Doc.SetWizard(&Wizard);
        ListPath = QString::fromStdString(Dir.Write("people.txt", ListOf(3)));
        MessagePath = QString::fromStdString(
            Dir.Write("letter.txt", "To: \nFrom:  \nSubject: Greetings\nAttachment: \nHi\r\n"));
    }
    void Queue(Script script) { Services.DialogScripts.push_back(std::move(script)); }

    static Script Next() {
        return [](QDialog& d) { return ClickAndResult(d, As<CWizardPage>(d).NextButton()); };
    }
    static Script Back() {
        return [](QDialog& d) { return ClickAndResult(d, As<CWizardPage>(d).BackButton()); };
    }
    Script ListNext(int type = ListTypeTab) {
        return [this, type](QDialog& d) {
            auto& page = As<CWizardListPage>(d);
            page.TypeButton(type)->click();
            page.PathEdit()->setText(ListPath);
            return ClickAndResult(d, page.NextButton());
        };
    }
    static Script ChooseField(int row) {
        return [row](QDialog& d) {
            auto& page = As<CWizardEmailFieldPage>(d);
            page.m_listFields->setCurrentRow(row);
            return ClickAndResult(d, page.NextButton());
        };
    }

    CScriptedGuiServices Services;
    CScopedGuiServices Installed{Services};
    CGuiWizard Wizard{nullptr};
    QString ListPath;
    QString MessagePath;
};

TEST_F(WizardTest, FourPagesCreateAProjectFromTheList) {
    Queue([](QDialog& d) {
        auto& page = As<CWizardMessagePage>(d);
        EXPECT_EQ(page.windowTitle(), "Tavrolin Project Wizard");
        EXPECT_TRUE(page.NewMessageButton()->isChecked());
        EXPECT_FALSE(page.PathEdit()->isVisible());
        EXPECT_FALSE(page.BrowseButton()->isVisible());
        EXPECT_FALSE(page.BackButton()->isEnabled());
        EXPECT_EQ(page.NextButton()->text(), "Next >");
        return ClickAndResult(d, page.NextButton());
    });
    Queue(ListNext());
    Queue([](QDialog& d) {
        auto& page = As<CWizardEmailFieldPage>(d);
        EXPECT_EQ(page.m_listFields->count(), 3);
        EXPECT_EQ(page.m_listFields->item(2)->text(), "Email");
        EXPECT_TRUE(page.m_listFields->selectedItems().isEmpty());
        page.m_listFields->setCurrentRow(2);
        return ClickAndResult(d, page.NextButton());
    });
    Queue([](QDialog& d) {
        auto& page = As<CWizardFinishPage>(d);
        EXPECT_TRUE(page.NoButton()->isChecked());
        EXPECT_EQ(page.NextButton()->text(), "Finish");
        return ClickAndResult(d, page.NextButton());
    });

    ASSERT_TRUE(Doc.NewProject());
    EXPECT_EQ(Doc.GetListFile(), ListPath.toStdString());
    EXPECT_EQ(Doc.GetListType(), ListTypeTab);
    EXPECT_EQ(Doc.GetEmailFieldIndex(), 2);
    EXPECT_EQ(Doc.GetEmailFieldName(), "Email");
    EXPECT_EQ(Doc.GetRecordCount(), 3);
    EXPECT_EQ(Window.HelpShown, 0);
    EXPECT_TRUE(Services.Messages.empty());
}

TEST_F(WizardTest, ExistingMessageNeedsAFileThatOpens) {
    Queue([this](QDialog& d) {
        auto& page = As<CWizardMessagePage>(d);
        page.ExistingMessageButton()->click();
        EXPECT_TRUE(page.PathEdit()->isVisible());
        EXPECT_TRUE(page.BrowseButton()->isVisible());
        EXPECT_EQ(ClickAndResult(d, page.NextButton()), 0);  // empty path: stays
        page.PathEdit()->setText(Dir.File("missing.txt").c_str());
        EXPECT_EQ(ClickAndResult(d, page.NextButton()), 0);
        page.PathEdit()->setText(QString::fromStdString(Dir.Path().string()));  // a folder
        EXPECT_EQ(ClickAndResult(d, page.NextButton()), 0);
        page.BrowseButton()->click();  // cancelled: the path stays
        EXPECT_EQ(page.PathEdit()->text(), QString::fromStdString(Dir.Path().string()));
        page.BrowseButton()->click();
        EXPECT_EQ(page.PathEdit()->text(), MessagePath);
        return ClickAndResult(d, page.NextButton());
    });
    Services.OpenFileNames = {QString(), MessagePath};
    Queue(ListNext());
    Queue(ChooseField(0));
    Queue(Next());

    ASSERT_TRUE(Doc.NewProject());
    ASSERT_EQ(Services.FileQuestions.size(), 2u);
    EXPECT_EQ(Services.FileQuestions[0].Title, "Select Message File");
    EXPECT_TRUE(Services.FileQuestions[0].Filter.startsWith("Message Files (*.txt)"));
    EXPECT_FALSE(Services.FileQuestions[0].Save) << "an existing file is picked to open";
    EXPECT_EQ(Services.MessageTexts(),
              QStringList({"Invalid message file name.", "Invalid message file name.",
                           "Invalid message file name."}));
    EXPECT_EQ(Services.Messages.front().second, MessageStyle::OkExclamation);
    EXPECT_EQ(Doc.GetMessageFile(), MessagePath.toStdString());
    EXPECT_EQ(Doc.GetSubject(), "Greetings");
}

TEST_F(WizardTest, BackKeepsEachPagesAnswers) {
    Queue([this](QDialog& d) {
        auto& page = As<CWizardMessagePage>(d);
        page.ExistingMessageButton()->click();
        page.PathEdit()->setText(MessagePath);
        return ClickAndResult(d, page.NextButton());
    });
    Queue(Back());  // from the list page
    Queue([this](QDialog& d) {
        auto& page = As<CWizardMessagePage>(d);
        EXPECT_TRUE(page.ExistingMessageButton()->isChecked());
        EXPECT_TRUE(page.PathEdit()->isVisible());
        EXPECT_EQ(page.PathEdit()->text(), MessagePath);
        return ClickAndResult(d, page.NextButton());
    });
    Queue(ListNext(ListTypeComma));
    Queue(ChooseField(0));
    Queue(Back());  // from the finish page
    Queue([](QDialog& d) {
        auto& page = As<CWizardEmailFieldPage>(d);
        EXPECT_EQ(page.m_listFields->count(), 1);  // a tab list read as comma: one name
        EXPECT_TRUE(page.m_listFields->selectedItems().isEmpty());
        EXPECT_EQ(ClickAndResult(d, page.NextButton()), 0);  // nothing chosen: stays
        page.m_listFields->setCurrentRow(0);
        return ClickAndResult(d, page.NextButton());
    });
    Queue(Back());  // from the finish page again, then forward
    Queue(ChooseField(0));
    Queue(Next());

    ASSERT_TRUE(Doc.NewProject());
    EXPECT_EQ(Doc.GetListType(), ListTypeComma);
    EXPECT_EQ(Doc.GetEmailFieldIndex(), 0);
    EXPECT_TRUE(Services.Messages.empty());
}

TEST_F(WizardTest, EightBitFieldNamesAreReadAsWindows1252) {
    const std::string street =
        "Stra\xDF"
        "e";  // Latin-1, as older lists are written
    ListPath = QString::fromStdString(
        Dir.Write("latin.txt", "Name\t" + street + "\tEmail\nAnn\tHauptstr. 1\tann@example.com\n"));
    Queue(Next());
    Queue(ListNext());
    Queue([](QDialog& d) {
        auto& page = As<CWizardEmailFieldPage>(d);
        EXPECT_EQ(page.m_listFields->item(1)->text(), QString::fromUtf8("Stra\u00DFe"));
        page.m_listFields->setCurrentRow(1);
        return ClickAndResult(d, page.NextButton());
    });
    Queue(Next());

    ASSERT_TRUE(Doc.NewProject());
    EXPECT_EQ(Doc.GetEmailFieldIndex(), 1);
    EXPECT_EQ(Doc.GetEmailFieldName(),
              "Stra\xc3\x9f"
              "e");
}

TEST_F(WizardTest, ListPageBrowsesWithItsTitleAndKeepsTheType) {
    Queue(Next());
    Services.OpenFileNames.push_back(ListPath);
    Queue([](QDialog& d) {
        auto& page = As<CWizardListPage>(d);
        page.TypeButton(ListTypeComma)->click();
        EXPECT_EQ(ClickAndResult(d, page.NextButton()), 0);  // no file named yet
        page.BrowseButton()->click();
        EXPECT_TRUE(page.TypeButton(ListTypeComma)->isChecked());
        return ClickAndResult(d, page.NextButton());
    });
    Queue([](QDialog& d) { return ClickAndResult(d, As<CWizardPage>(d).CancelButton()); });

    EXPECT_FALSE(Doc.NewProject());
    EXPECT_EQ(Services.MessageTexts(), QStringList({"Invalid database file name."}));
    ASSERT_EQ(Services.FileQuestions.size(), 1u);
    EXPECT_EQ(Services.FileQuestions[0].Title, "Select Database File");
    EXPECT_TRUE(Services.FileQuestions[0].Filter.startsWith("Mailing List Files (*.txt)"));
    EXPECT_FALSE(Services.FileQuestions[0].Save) << "an existing file is picked to open";
    EXPECT_EQ(Wizard.ListPage().m_strListFile, ListPath);
    EXPECT_EQ(Wizard.ListPage().m_nListType, ListTypeComma);
}

TEST_F(WizardTest, SpreadsheetCsvIsTheFourthChoiceAndReadsItsOwnDelimiter) {
    ListPath = QString::fromStdString(
        Dir.Write("export.csv", "First;Last;Email\r\n\"Lee; Ann\";Ray;ann@example.com\r\n"));
    Queue(Next());
    Queue([this](QDialog& d) {
        auto& page = As<CWizardListPage>(d);
        QRadioButton* csv = page.TypeButton(ListTypeCsv);
        EXPECT_EQ(csv->text(), "Spreadsheet CSV (comma or semicolon)");
        EXPECT_GT(csv->y(), page.TypeButton(ListTypeOdbc)->geometry().bottom());
        EXPECT_GT(page.PathEdit()->y(), csv->geometry().bottom());
        csv->click();
        page.PathEdit()->setText(ListPath);
        return ClickAndResult(d, page.NextButton());
    });
    Queue([](QDialog& d) {
        auto& page = As<CWizardEmailFieldPage>(d);
        EXPECT_EQ(page.m_listFields->count(), 3);
        page.m_listFields->setCurrentRow(2);
        return ClickAndResult(d, page.NextButton());
    });
    Queue(Next());

    ASSERT_TRUE(Doc.NewProject());
    EXPECT_EQ(Doc.GetListType(), ListTypeCsv);
    EXPECT_EQ(Doc.GetListDelimiter(), ';');
    EXPECT_EQ(Doc.GetEmailAddress(0), "ann@example.com");
    CRecordValues record;
    ASSERT_TRUE(Doc.ReadRecord(0, record));
    EXPECT_EQ(record.Value(0), "Lee; Ann");
    EXPECT_TRUE(Services.Messages.empty());
}

TEST_F(WizardTest, AListThatCannotBeReadIsSaidAndItsPageShownAgain) {
    Queue(Next());
    Queue(ListNext(ListTypeOdbc));  // a tab list is no ODBC file DSN
    Queue([](QDialog& d) { return ClickAndResult(d, As<CWizardListPage>(d).CancelButton()); });

    EXPECT_FALSE(Doc.NewProject());
    ASSERT_EQ(Prompt.Shown.size(), 1u);
    EXPECT_NE(Prompt.Shown[0].first.find("people.txt cannot be read"), std::string::npos)
        << Prompt.Shown[0].first;
    EXPECT_EQ(Prompt.Shown[0].second, MessageStyle::OkExclamation);
}

TEST_F(WizardTest, FinishWithYesShowsHelpAfterTheProjectExists) {
    Queue(Next());
    Queue(ListNext());
    Queue(ChooseField(2));
    Queue([this](QDialog& d) {
        auto& page = As<CWizardFinishPage>(d);
        page.YesButton()->click();
        EXPECT_EQ(Window.HelpShown, 0);
        return ClickAndResult(d, page.NextButton());
    });
    ASSERT_TRUE(Doc.NewProject());
    EXPECT_EQ(Window.HelpShown, 1);
}

TEST_F(WizardTest, EscapeOnAnyPageAbandonsTheProject) {
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        CGuiWizard wizard{nullptr};
        Doc.SetWizard(&wizard);
        if (page > 1)
            Queue(Next());
        if (page > 2)
            Queue(ListNext());
        if (page > 3)
            Queue(ChooseField(0));
        Queue([](QDialog& d) {
            d.reject();
            return d.result();
        });
        EXPECT_FALSE(Doc.NewProject());
        EXPECT_TRUE(Services.DialogScripts.empty());
    }
}

}  // namespace
