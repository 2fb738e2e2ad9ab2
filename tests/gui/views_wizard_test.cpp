// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <filesystem>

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
        EXPECT_EQ(page.NextButton()->text(), "&Next >");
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
        EXPECT_EQ(page.NextButton()->text(), "&Finish");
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
    // Only the Next pressed with no field chosen was answered, and said why.
    EXPECT_EQ(Services.MessageTexts(),
              QStringList{"Choose the field that holds the e-mail addresses, then press Next."});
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
    // Comma-delimited text is mostly found in .csv files.
    EXPECT_TRUE(Services.FileQuestions[0].Filter.startsWith("CSV Files (*.csv)"));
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
        EXPECT_EQ(csv->text(), "&Spreadsheet CSV (comma or semicolon)");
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

// The list page alone, shown as the wizard shows it, for what it does before Next.
class ListPageTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        Page.Prepare();
        Page.show();
    }
    CWizardListPage& Page = Wizard.ListPage();
};

TEST_F(ListPageTest, TheTypeFollowsTheFileNameUntilTheUserPicksOne) {
    const struct {
        const char* Path;
        int Type;
    } cases[] = {
        {"export.CSV", ListTypeCsv}, {"contacts.dsn", ListTypeOdbc}, {"people.tsv", ListTypeTab},
        {"people.txt", ListTypeTab}, {"people.list", ListTypeTab},  // no guess: as it was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        Page.PathEdit()->setText(QString::fromStdString(Dir.File(c.Path)));
        EXPECT_TRUE(Page.TypeButton(c.Type)->isChecked());
    }
    // A spreadsheet's "Unicode text" is its CSV, whatever its name says.
    const std::string unicode(
        "\xFF\xFE"
        "N\0a\0m\0e\0\t\0E\0\n\0",
        16);
    Page.PathEdit()->setText(QString::fromStdString(Dir.Write("unicode.txt", unicode)));
    EXPECT_TRUE(Page.TypeButton(ListTypeCsv)->isChecked());
    Page.TypeButton(ListTypeComma)->click();
    Page.PathEdit()->setText(QString::fromStdString(Dir.File("contacts.dsn")));
    EXPECT_TRUE(Page.TypeButton(ListTypeComma)->isChecked()) << "a type chosen stays chosen";
    Services.OpenFileNames.push_back(QString::fromStdString(Dir.File("export.csv")));
    Page.BrowseButton()->click();
    EXPECT_TRUE(Page.TypeButton(ListTypeComma)->isChecked());
}

TEST_F(ListPageTest, BrowseOffersTheChosenTypesFilesFirstAndAlwaysEveryKind) {
    const struct {
        int Type;
        const char* First;
    } cases[] = {
        {ListTypeTab, "Text Files (*.txt *.tsv)"},
        {ListTypeComma, "CSV Files (*.csv)"},
        {ListTypeCsv, "CSV Files (*.csv)"},
        {ListTypeOdbc, "ODBC Data Source Files (*.dsn)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.First);
        Services.FileQuestions.clear();
        Page.TypeButton(c.Type)->click();
        Page.BrowseButton()->click();  // cancelled
        ASSERT_EQ(Services.FileQuestions.size(), 1u);
        const QStringList filters = Services.FileQuestions[0].Filter.split(";;");
        EXPECT_EQ(filters.front(), c.First);
        EXPECT_EQ(filters.back(), "All Files (*)");
        for (const char* each :
             {"Text Files (*.txt *.tsv)", "CSV Files (*.csv)", "ODBC Data Source Files (*.dsn)"})
            EXPECT_TRUE(filters.contains(each)) << each;
    }
}

TEST_F(ListPageTest, ThePreviewShowsTheFirstRecordsAsTheSettingsReadThem) {
    ListPath = QString::fromStdString(Dir.Write("seven.txt", ListOf(7)));
    Page.PathEdit()->setText(ListPath);
    QTableWidget* table = Page.PreviewTable();
    ASSERT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "Email");
    ASSERT_EQ(table->rowCount(), CWizardListPage::kPreviewRecords);
    EXPECT_EQ(table->item(4, 2)->text(), "p4@example.com");
    EXPECT_EQ(Page.SummaryLabel()->text(), "Read as UTF-8: 7 records, 3 fields");
    // The same file read by another type's rule.
    Page.TypeButton(ListTypeComma)->click();
    EXPECT_EQ(table->columnCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), "F0\tL0\tp0@example.com");
    // A file that cannot be read says why where the records would be.
    const std::string missing = Dir.Write("gone.txt", "");
    std::filesystem::permissions(missing, std::filesystem::perms::none);
    Page.PathEdit()->setText(QString::fromStdString(missing));
    EXPECT_EQ(table->rowCount(), 0);
    if (::geteuid() != 0) {  // root reads it anyway
        EXPECT_NE(Page.SummaryLabel()->text().indexOf("gone.txt cannot be read"), -1)
            << Page.SummaryLabel()->text().toStdString();
    }
}

TEST_F(ListPageTest, TheEncodingChosenReadsThePreviewAndGoesIntoTheProject) {
    // "Müller" in Windows-1252, which is no valid UTF-8.
    ListPath =
        QString::fromStdString(Dir.Write("latin.txt", "Name\tEmail\nM\xFCller\tm@example.com\n"));
    Page.PathEdit()->setText(ListPath);
    QComboBox* encoding = Page.EncodingBox();
    EXPECT_TRUE(encoding->isVisible());
    EXPECT_EQ(encoding->currentText(), "Automatic");
    EXPECT_EQ(Page.SummaryLabel()->text(), "Read as Windows-1252: 1 record, 2 fields");
    EXPECT_EQ(Page.PreviewTable()->item(0, 0)->text(), QString::fromUtf8("M\u00FCller"));
    encoding->setCurrentIndex(encoding->findData("utf-8"));
    EXPECT_EQ(Page.SummaryLabel()->text(), "Read as UTF-8: 1 record, 2 fields");
    EXPECT_EQ(Page.PreviewTable()->item(0, 0)->text(), QString::fromUtf8("M\uFFFDller"));
    encoding->setCurrentIndex(encoding->findData("windows-1252"));
    Page.ReadControls();
    EXPECT_EQ(Wizard.ListEncoding(), "windows-1252");
    // An ODBC list has no file encoding, and the builder in its place.
    Page.TypeButton(ListTypeOdbc)->click();
    EXPECT_FALSE(encoding->isVisible());
    EXPECT_TRUE(Page.BuildDsnButton()->isVisible());
    EXPECT_NE(Page.SummaryLabel()->text().indexOf(".dsn"), -1);
    Page.ReadControls();
    EXPECT_EQ(Wizard.ListEncoding(), "");
}

TEST_F(WizardTest, TheChosenEncodingIsTheProjects) {
    ListPath =
        QString::fromStdString(Dir.Write("latin.txt", "Name\tEmail\nM\xFCller\tm@example.com\n"));
    Queue(Next());
    Queue([this](QDialog& d) {
        auto& page = As<CWizardListPage>(d);
        page.PathEdit()->setText(ListPath);
        page.EncodingBox()->setCurrentIndex(page.EncodingBox()->findData("windows-1252"));
        return ClickAndResult(d, page.NextButton());
    });
    Queue(ChooseField(1));
    Queue(Next());
    ASSERT_TRUE(Doc.NewProject());
    EXPECT_EQ(Doc.GetListEncoding(), "windows-1252");
    CRecordValues record;
    ASSERT_TRUE(Doc.ReadRecord(0, record));
    EXPECT_EQ(record.Value(0), "M\xc3\xbcller");
}

TEST_F(ListPageTest, CommaTextForASpreadsheetsExportIsWarnedOfWithBothCounts) {
    // Two records, one value holding a line break and one a quoted comma.
    const std::string exported =
        "Name,Street,Email\r\n\"Ray, Ann\",\"Main St 1\nBack door\",ann@example.com\r\n"
        "Bob,Side St 2,bob@example.com\r\n";
    const struct {
        const char* Name;
        std::string Text;
        int Type;
        const char* Warning;  // "" for none
    } cases[] = {
        {"comma chosen for the export", exported, ListTypeComma,
         "Read as spreadsheet CSV this file gives 2 records and 3 fields, as comma-delimited "
         "text 3 records, 3 fields"},
        {"the export read as CSV", exported, ListTypeCsv, ""},
        {"a semicolon export", "Name;Email\r\nAnn;ann@example.com\r\n", ListTypeComma,
         "gives 1 record and 2 fields, as comma-delimited text 1 record, 1 field"},
        {"plain comma text", "Name,Email\nAnn,ann@example.com\n", ListTypeComma, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Page.TypeButton(c.Type)->click();
        Page.PathEdit()->setText(
            QString::fromStdString(Dir.Write(c.Name + std::string(".csv"), c.Text)));
        if (*c.Warning)
            EXPECT_NE(Page.WarningLabel()->text().indexOf(c.Warning), -1)
                << Page.WarningLabel()->text().toStdString();
        else
            EXPECT_EQ(Page.WarningLabel()->text(), "");
    }
}

}  // namespace
