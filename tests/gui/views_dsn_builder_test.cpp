// SPDX-License-Identifier: GPL-3.0-or-later
// The list page's data source builder against real databases: SQLite through libsqliteodbc and
// a PostgreSQL server of the test's own, through the drivers the integration tests register.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <string>

#include "OdbcTestSources.h"
#include "ScriptedGuiServices.h"
#include "platform/FileContent.h"
#include "project/OdbcDsnFile.h"
#include "ui/DsnBuilderDlg.h"
#include "ui/GuiWizard.h"
#include "ui/WizardEmailFieldPage.h"
#include "ui/WizardListPage.h"
#include "views_fixture.h"

namespace {

constexpr char kSchema[] =
    "CREATE TABLE contacts (email TEXT, first TEXT);"
    "INSERT INTO contacts VALUES ('ann@example.com', 'Ann'), ('bob@example.org', 'Bob');"
    "CREATE VIEW only_ann AS SELECT * FROM contacts WHERE first = 'Ann';";

class DsnBuilderTest : public ViewsProjectTest {
protected:
    void SetUp() override {
        ViewsProjectTest::SetUp();
        OdbcTestSetup();
        Doc.SetWizard(&Wizard);
    }
    void Queue(CScriptedGuiServices::DialogScript script) {
        Services.DialogScripts.push_back(std::move(script));
    }
    static void PickDriver(CDsnBuilderDlg& builder, const char* name) {
        const int index = builder.DriverBox()->findText(name);
        ASSERT_GE(index, 0) << name << " is not offered";
        builder.DriverBox()->setCurrentIndex(index);
    }
    std::string Read(const QString& path) {
        std::string text;
        EXPECT_EQ(ReadWholeFile(path.toStdString(), text), FileReadError::None);
        return text;
    }

    CScriptedGuiServices Services;
    CScopedGuiServices Installed{Services};
    CGuiWizard Wizard{nullptr};
};

// From the list page to a project: the driver, the database file, a table from the list the
// database gives; the file written beside the project, and its records previewed.
TEST_F(DsnBuilderTest, ASqliteTableBecomesTheProjectsList) {
    if (OdbcTestSetup().SqliteDriver.empty())
        GTEST_SKIP() << "libsqliteodbc is not installed (scripts/install-deps.sh --tests)";
    std::string why;
    ASSERT_TRUE(MakeSqliteDatabase(Dir.File("crm.db"), kSchema, why)) << why;
    const QString dsnPath = QString::fromStdString(Dir.File("contacts.dsn"));
    Services.OpenFileNames.push_back(QString::fromStdString(Dir.File("crm.db")));
    Services.SaveFileNames.push_back(QString::fromStdString(Dir.File("contacts")));

    Queue([](QDialog& d) { return ClickAndResult(d, static_cast<CWizardPage&>(d).NextButton()); });
    Queue([&](QDialog& d) {
        auto& page = dynamic_cast<CWizardListPage&>(d);
        page.TypeButton(ListTypeOdbc)->click();
        page.BuildDsnButton()->click();
        EXPECT_EQ(page.PathEdit()->text(), dsnPath);
        EXPECT_TRUE(page.TypeButton(ListTypeOdbc)->isChecked());
        EXPECT_EQ(page.SummaryLabel()->text(), "2 records, 2 fields");
        EXPECT_EQ(page.PreviewTable()->item(1, 0)->text(), "bob@example.org");
        return ClickAndResult(d, page.NextButton());
    });
    Queue([&](QDialog& d) {
        auto& builder = dynamic_cast<CDsnBuilderDlg&>(d);
        EXPECT_EQ(builder.windowTitle(), "Build ODBC Data Source");
        PickDriver(builder, kSqliteDriverName);
        EXPECT_TRUE(builder.FileEdit()->isVisible());
        EXPECT_FALSE(builder.ServerEdit()->isVisible());
        EXPECT_FALSE(builder.SaveButton()->isEnabled()) << "no database yet";
        builder.FileBrowseButton()->click();
        builder.ListTablesButton()->click();
        EXPECT_EQ(builder.TableList()->count(), 2) << builder.StatusLabel()->text().toStdString();
        const auto view = builder.TableList()->findItems("only_ann", Qt::MatchExactly);
        EXPECT_EQ(view.size(), 1);
        builder.TableList()->setCurrentRow(0);
        EXPECT_EQ(builder.TableList()->currentItem()->text(), "contacts");
        return ClickAndResult(d, builder.SaveButton());
    });
    Queue([](QDialog& d) {
        auto& page = dynamic_cast<CWizardEmailFieldPage&>(d);
        EXPECT_EQ(page.m_listFields->count(), 2);
        page.m_listFields->setCurrentRow(0);
        return ClickAndResult(d, page.NextButton());
    });
    Queue([](QDialog& d) { return ClickAndResult(d, static_cast<CWizardPage&>(d).NextButton()); });
    Prompt.Answers.push_back(MessageAnswer::Yes);  // reaching a database outside the project

    ASSERT_TRUE(Doc.NewProject());
    EXPECT_EQ(Doc.GetListType(), ListTypeOdbc);
    EXPECT_EQ(Doc.GetRecordCount(), 2);
    EXPECT_EQ(Doc.GetEmailAddress(1), "bob@example.org");
    ASSERT_EQ(Services.FileQuestions.size(), 2u);
    EXPECT_EQ(Services.FileQuestions[1].Filter, "ODBC Data Source Files (*.dsn)");
    EXPECT_TRUE(Services.FileQuestions[1].Save);
    // Beside its database, named from the folder.
    const std::string text = Read(dsnPath);
    EXPECT_NE(text.find("\nDatabase=crm.db\nTable=contacts\n"), std::string::npos) << text;
}

TEST_F(DsnBuilderTest, AQueryIsWrittenInsteadOfATable) {
    if (OdbcTestSetup().SqliteDriver.empty())
        GTEST_SKIP() << "libsqliteodbc is not installed (scripts/install-deps.sh --tests)";
    std::string why;
    ASSERT_TRUE(MakeSqliteDatabase(Dir.File("crm.db"), kSchema, why)) << why;
    Services.SaveFileNames.push_back(QString::fromStdString(Dir.File("q.dsn")));
    CDsnBuilderDlg builder;
    PickDriver(builder, kSqliteDriverName);
    builder.FileEdit()->setText(QString::fromStdString(Dir.File("crm.db")));
    builder.QueryChoice()->click();
    EXPECT_FALSE(builder.SaveButton()->isEnabled()) << "no query yet";
    builder.QueryEdit()->setPlainText("SELECT email\n  FROM contacts\nWHERE first = 'Bob'");
    ASSERT_TRUE(builder.SaveButton()->isEnabled());
    builder.SaveButton()->click();
    ASSERT_EQ(builder.result(), QDialog::Accepted);
    COdbcDsn dsn;
    ASSERT_TRUE(ParseOdbcDsn(Read(builder.DsnPath()), dsn, why)) << why;
    EXPECT_EQ(dsn.Query, "SELECT email\nFROM contacts\nWHERE first = 'Bob'");
    EXPECT_TRUE(dsn.Table.empty());
}

// A server's tables come with their schema; the password lists them and is written nowhere.
TEST_F(DsnBuilderTest, APostgresServersTablesAreListedWithTheirSchema) {
    if (OdbcTestSetup().PostgresDriver.empty())
        GTEST_SKIP() << "odbc-postgresql is not installed (scripts/install-deps.sh --tests)";
    CPostgresTestServer server;
    std::string why;
    if (!server.Start(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(server.Execute(std::string(kSchema) +
                                   "CREATE SCHEMA crm;"
                                   "CREATE TABLE crm.people (email TEXT);"
                                   "GRANT USAGE ON SCHEMA crm TO " +
                                   CPostgresTestServer::kUser + ";",
                               why))
        << why;
    Services.SaveFileNames.push_back(QString::fromStdString(Dir.File("pg.dsn")));
    CDsnBuilderDlg builder;
    PickDriver(builder, kPostgresDriverName);
    EXPECT_FALSE(builder.FileEdit()->isVisibleTo(&builder));
    EXPECT_TRUE(builder.ServerEdit()->isVisibleTo(&builder));
    builder.ServerEdit()->setText("127.0.0.1");
    builder.PortEdit()->setText(QString::number(server.Port()));
    builder.DatabaseEdit()->setText("postgres");
    builder.UserEdit()->setText(CPostgresTestServer::kUser);

    // A wrong password is said in the server's words, and lists nothing.
    builder.PasswordEdit()->setText("wrong");
    builder.ListTablesButton()->click();
    EXPECT_EQ(builder.TableList()->count(), 0);
    EXPECT_NE(builder.StatusLabel()->text().indexOf("password authentication failed"), -1)
        << builder.StatusLabel()->text().toStdString();

    builder.PasswordEdit()->setText(CPostgresTestServer::kPassword);
    builder.ListTablesButton()->click();
    QStringList names;
    for (int row = 0; row < builder.TableList()->count(); ++row)
        names << builder.TableList()->item(row)->text();
    EXPECT_TRUE(names.contains("public.contacts")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("public.only_ann"));
    EXPECT_TRUE(names.contains("crm.people"));
    EXPECT_FALSE(names.join(" ").contains("pg_catalog"));
    builder.TableList()->setCurrentRow(static_cast<int>(names.indexOf("public.contacts")));
    builder.SaveButton()->click();
    ASSERT_EQ(builder.result(), QDialog::Accepted);
    EXPECT_EQ(builder.Password(), CPostgresTestServer::kPassword);

    const std::string text = Read(builder.DsnPath());
    EXPECT_EQ(text.find(CPostgresTestServer::kPassword), std::string::npos) << text;
    COdbcDsn dsn;
    ASSERT_TRUE(ParseOdbcDsn(text, dsn, why)) << why;
    EXPECT_EQ(dsn.Value("Servername"), "127.0.0.1");
    EXPECT_EQ(dsn.Value("UID"), CPostgresTestServer::kUser);
    EXPECT_EQ(dsn.Table, "public.contacts");
}

// The wizard reads the server's list with the password the builder connected with, and with
// nothing else to give one.
TEST_F(DsnBuilderTest, TheWizardReadsABuiltServerListWithTheBuildersPassword) {
    if (OdbcTestSetup().PostgresDriver.empty())
        GTEST_SKIP() << "odbc-postgresql is not installed (scripts/install-deps.sh --tests)";
    CPostgresTestServer server;
    std::string why;
    if (!server.Start(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(server.Execute(kSchema, why)) << why;
    Services.SaveFileNames.push_back(QString::fromStdString(Dir.File("pg.dsn")));
    Queue([](QDialog& d) { return ClickAndResult(d, static_cast<CWizardPage&>(d).NextButton()); });
    Queue([](QDialog& d) {
        auto& page = dynamic_cast<CWizardListPage&>(d);
        page.TypeButton(ListTypeOdbc)->click();
        page.BuildDsnButton()->click();
        EXPECT_EQ(page.SummaryLabel()->text(), "2 records, 2 fields");
        return ClickAndResult(d, page.NextButton());
    });
    Queue([&](QDialog& d) {
        auto& builder = dynamic_cast<CDsnBuilderDlg&>(d);
        PickDriver(builder, kPostgresDriverName);
        builder.ServerEdit()->setText("127.0.0.1");
        builder.PortEdit()->setText(QString::number(server.Port()));
        builder.DatabaseEdit()->setText("postgres");
        builder.UserEdit()->setText(CPostgresTestServer::kUser);
        builder.PasswordEdit()->setText(CPostgresTestServer::kPassword);
        builder.ListTablesButton()->click();
        const auto found = builder.TableList()->findItems("public.contacts", Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        if (!found.empty())
            builder.TableList()->setCurrentItem(found.front());
        return ClickAndResult(d, builder.SaveButton());
    });
    Queue([](QDialog& d) {
        auto& page = dynamic_cast<CWizardEmailFieldPage&>(d);
        page.m_listFields->setCurrentRow(0);
        return ClickAndResult(d, page.NextButton());
    });
    Queue([](QDialog& d) { return ClickAndResult(d, static_cast<CWizardPage&>(d).NextButton()); });
    Prompt.Answers.push_back(MessageAnswer::Yes);  // reaching the server

    ASSERT_TRUE(Doc.NewProject()) << Doc.GetListError();
    EXPECT_EQ(Doc.GetRecordCount(), 2);
    EXPECT_EQ(Doc.GetEmailAddress(0), "ann@example.com");
}

}  // namespace
