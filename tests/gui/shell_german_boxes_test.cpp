// SPDX-License-Identifier: GPL-3.0-or-later
// Every message box and question the program can show, made to appear as a user would meet
// it, once in English and once in German: no German text may still be its English one outside
// what comes from elsewhere (server replies, paths, addresses, numbers, field names). The
// scenarios together reach every place in the sources that shows a box.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <iostream>
#include <vector>

#include "DialogTexts.h"
#include "LoopbackSmtpServer.h"
#include "OdbcTestSources.h"
#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "app/PasswordDlg.h"
#include "app/Translations.h"
#include "document/TavrolinDoc.h"
#include "platform/ProfileFile.h"
#include "platform/UserPaths.h"
#include "project/RecordStatus.h"
#include "ui/CommandIds.h"
#include "ui/ConfigureDlg.h"
#include "ui/DialogLayout.h"
#include "ui/DsnBuilderDlg.h"
#include "ui/MessageOptionsDlg.h"
#include "ui/MessageView.h"
#include "ui/SendTestDlg.h"
#include "ui/WizardEmailFieldPage.h"
#include "ui/WizardListPage.h"
#include "ui/WizardMessagePage.h"
#include "unit/mail/FakeSmtpServer.h"
#include "unit/mail/SmtpTestCertificates.h"

namespace {

// The dialog as the page or dialog a script expects, or a failure that names what came.
template <class T>
T* As(QDialog& dialog) {
    // The failure is not fatal and null is returned, so the script itself must handle null and
    // still give the dialog a result; otherwise it would go on with a page that is not there.
    auto* expected = dynamic_cast<T*>(&dialog);
    if (!expected)
        ADD_FAILURE() << "an unexpected dialog: " << dialog.metaObject()->className();
    return expected;
}

// One program on a project of four records, its settings aimed at a loopback server; made
// anew for each scenario in each language.
class CBoxWalk : public CShellTest {
public:
    using CShellTest::App;
    using CShellTest::ChooseMenu;
    using CShellTest::FourRecords;
    using CShellTest::OpenProject;
    using CShellTest::ProcessEvents;
    using CShellTest::Services;
    using CShellTest::Temp;
    using CShellTest::WaitForRunEnd;
    using CShellTest::WriteList;
    using CShellTest::WriteProject;

    // GoogleTest declares TestBody pure virtual. The empty override lets Walk make this fixture as
    // a plain local object, for which GoogleTest runs neither SetUp nor TearDown.
    void TestBody() override {}

    CMainFrame* Open(const std::string& project) {
        // Stays null when the project does not open, and then no settings are touched. The
        // settings are aimed after the opening, so whatever a project asks or reports while it
        // opens comes before AimAt.
        Frame = OpenProject(project);
        if (Frame)
            AimAt(Server.Port());
        return Frame;
    }
    CMainFrame* Open() { return Open(WriteProject("news", FourRecords(), 4)); }
    // Needs a Frame. Changes the settings in memory and overwrites the port and the security, so a
    // scenario that wants another value must set it after Open or AimAt.
    void AimAt(int port) {
        CSettings& settings = Frame->Settings();
        settings.ReturnAddress = "sender@example.com";
        settings.SMTPServer = "127.0.0.1";
        settings.SMTPPort = port;
        settings.SMTPSecurity = "none";
    }
    CTavrolinDoc& Doc() { return App->Document(); }
    // Returns when the run has ended. Answers, dialog scripts and server behaviour must therefore
    // be queued before the call, and anything that has to happen during the run needs a timer.
    void Send() {
        Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
        WaitForRunEnd();
        ProcessEvents();
    }
    // From now on the settings (and the projects' confirmations kept with them) cannot be
    // written: their folder is a file.
    void SettingsUnwritable() {
        // A path below a regular file cannot be created or opened, and unlike a read-only folder
        // this holds for a superuser too. The path is set for the whole process, so it outlasts
        // this object until it is set again.
        SetSettingsFilePath(Temp.Write("not-a-folder", "") + "/tavrolin.ini");
    }
    void SetBody(const QString& text) { Frame->MessagePane()->Body()->setPlainText(text); }
    // The order matters: the document gets the HTML format first, the pane then loads the message
    // again, and the text is put in last so that the loading cannot replace it.
    void SetHtmlBody(const QString& text) {
        CMessageOptions options = Doc().GetMessageOptions();
        options.Format = BodyFormat::Html;
        Doc().SetMessageOptions(options);
        Frame->MessagePane()->LoadMessage();
        SetBody(text);
    }
    // Whether the SQLite ODBC driver is here; without it the scenario is marked skipped.
    bool HasSqliteDriver() {
        // True as long as Skipped is null. A scenario must return at once on false; Walk hands the
        // reason on, and the test then leaves the scenario out in both languages.
        if (OdbcTestSetup().SqliteDriver.empty())
            Skipped = "libsqliteodbc is not installed (scripts/install-deps.sh --tests)";
        return Skipped == nullptr;
    }
    // Opens a project whose list is a SQLite data source file: the driver's line, then
    // dsnLines; emailField, when given, is the field chosen for the addresses (the first).
    void OpenDatabaseList(const std::string& dsnLines, const char* emailField = nullptr) {
        // The project is first written with an ordinary list and then pointed at news.dsn, so its
        // other settings are those of the other scenarios. A failed assertion here leaves this
        // helper before Open, and Frame stays null.
        const std::string project = WriteProject("news", FourRecords(), 0);
        Temp.Write("news.dsn", std::string("[ODBC]\nDriver=") + kSqliteDriverName + dsnLines);
        ASSERT_TRUE(WriteProfileString(project, "Settings", "DBFile", "news.dsn"));
        ASSERT_TRUE(
            WriteProfileString(project, "Settings", "DBFileType", std::to_string(ListTypeOdbc)));
        // Without emailField the project keeps the field name and index that WriteProject gave it,
        // which is enough for scenarios whose list fails before its fields matter.
        if (emailField) {
            ASSERT_TRUE(WriteProfileString(project, "Settings", "EmailFieldString", emailField));
            ASSERT_TRUE(WriteProfileString(project, "Settings", "EmailFieldIndex", "0"));
        }
        Open(project);
    }
    // Runs script on the next dialog, then closes it with Cancel.
    void OnDialog(const std::function<void(QDialog&)>& script) {
        Services.DialogScripts.push_back([script](QDialog& dialog) {
            script(dialog);
            return int(QDialog::Rejected);
        });
    }
    CLoopbackSmtpServer Server;
    // Set by Open alone. A scenario that makes App itself leaves it null and must not call AimAt,
    // Send or SetBody, which use it unchecked.
    CMainFrame* Frame = nullptr;
    // The fixture records message boxes by itself but not the labels of other dialogs; a script
    // adds those here, and Walk appends them to the texts to compare.
    QStringList DialogTexts;        // dialogs a scenario reads, besides the boxes
    const char* Skipped = nullptr;  // why the scenario cannot run on this machine
};

// A place in the sources that shows a box: the file and words of its call.
struct CSite {
    // Relative to the source root with forward slashes, and compared as a whole with the path that
    // CallsInTheSources gives.
    const char* File;
    // A piece of the source text between the start of the call and its first semicolon, compared
    // character by character. Line breaks count: "ListChangedSinceStatuses,\n" and
    // "ListChangedSinceStatuses, list)" tell two calls in the same file apart.
    const char* Call;
};

// One way to make boxes appear, used by both tests. The German test runs Show twice, each time on
// a fresh CBoxWalk, once per language, and compares what was shown. The other test never runs
// Show; it holds Sites against the calls found in the sources. A scenario that claims a place must
// therefore really reach it, since nothing ties the two together at run time.
struct CScenario {
    const char* Name;
    // May be empty: the scenario then adds another text to check, for a box whose place is claimed
    // elsewhere.
    std::vector<CSite> Sites;  // the places it reaches
    // Looked for in all texts of the English walk joined together, so it may stand in any one of
    // them. The German walk is not searched for it.
    const char* English;       // words of the English text it must show
    std::function<void(CBoxWalk&)> Show;
};

// Placeholders where no list value can go, each place said in its own words.
const char kUnsafeHtml[] =
    "<p [[First]]>a</p><!-- [[Last]] --><a href=\"javascript:go('[[Email]]')\">b</a>"
    "<p style=\"width: expression([[First]])\">c</p><script>[[Last]]</script>";

std::string TabList(int records) {
    std::string list = "First\tLast\tEmail\n";
    for (int i = 0; i < records; ++i)
        list += "N" + std::to_string(i) + "\tL\tn" + std::to_string(i) + "@example.com\n";
    return list;
}

const std::vector<CScenario>& Scenarios() {
    using W = CBoxWalk;
    // Built at the first call and then shared by both tests. The functions capture nothing and
    // keep their state in the CBoxWalk they are given, so the two walks of a scenario cannot
    // influence each other through this list.
    static const std::vector<CScenario> scenarios = {
        // The core's questions before a run.
        {"restart question",
         {{"src/mail/SendRun.cpp", "TextId::RestartQuestion"},
          {"src/app/GuiPrompt.cpp", "TranslateCoreText(text)"}},
         "did not complete",
         [](W& w) {
             w.Open();
             // The picture of a run that stopped after the first of four records: record 0 is sent
             // and the next one to send has index 1.
             w.Doc().SetRecordStatus(0, StatusSent);
             w.Doc().SetResumeIndex(1);
             w.Send();
         }},
        {"records sent already",
         {{"src/mail/SendRun.cpp", "Prompt->ShowMessage(question"}},
         "have been sent already",
         [](W& w) {
             w.Open();
             // Two records are marked as sent but no resume index is set, which is what sets this
             // apart from the restart question.
             w.Doc().SetRecordStatus(0, StatusSent);
             w.Doc().SetRecordStatus(1, StatusSent);
             w.Send();
         }},
        {"records left in flight",
         {{"src/mail/SendRun.cpp", "InFlightQuestion(records)"}},
         "had not yet answered",
         [](W& w) {
             w.Open();
             w.Doc().SetRecordStatus(0, StatusSent);
             // The resume index points at record 1, the same record that is marked in flight next:
             // its mail went out, but no answer was noted.
             w.Doc().SetResumeIndex(1);
             ASSERT_TRUE(w.Doc().StatusStore().SetInFlight(1, true).Ok());
             w.Services.MessageAnswers = {MessageAnswer::No, MessageAnswer::No};
             w.Send();
         }},
        {"unknown placeholder",
         {{"src/mail/SendRunChecks.cpp", "UnknownPlaceholdersQuestion(unknown)"}},
         "name no field",
         [](W& w) {
             w.Open();
             // The list has the fields First, Last and Email, so Vorname matches none of them.
             w.SetBody("Dear [[Vorname]],");
             w.Send();
         }},
        {"HTML placeholders where no value can go",
         {},
         "where no list value can be put safely",
         [](W& w) {
             w.Open();
             // One body with five such places: among the attributes of a tag, in a comment, in a
             // script link, in a style expression and in a script.
             w.SetHtmlBody(kUnsafeHtml);
             w.Send();
         }},
        {"empty message",
         {{"src/mail/SendRunChecks.cpp", "EmptyMessageQuestion(noSubject, noText)"}},
         "no subject",
         [](W& w) {
             w.Open();
             // Only the subject is emptied; the body keeps its text, so the question is about the
             // missing subject.
             w.Frame->MessagePane()->Subject()->setText("");
             w.Send();
         }},
        {"settings not configured",
         {{"src/mail/SendRun.cpp", "TextId::SettingsIncomplete"},
          {"src/mail/SendRunner.h", "Prompt->ShowMessage(text"}},
         "have not been configured",
         [](W& w) {
             w.Open();
             // Cleared after Open, because Open fills in the address. One missing value is enough
             // to make the settings incomplete.
             w.Frame->Settings().ReturnAddress.clear();
             w.OnDialog([](QDialog&) {});  // Configure, cancelled
             w.Send();
         }},
        {"project sends copies, no",
         {{"src/project/UserInterface.h", "TextId::AllowReachQuestion"},
          {"src/document/ProjectReach.cpp", "AllowReach(text)"}},
         "Bcc: spy@evil.example",
         [](W& w) {
             const std::string project = w.WriteProject("news", w.FourRecords(), 4);
             // Written to the file before it is opened, so the copy address comes with the project
             // and was not entered by the user in Message Options.
             ASSERT_TRUE(WriteProfileString(project, "Message", "Bcc", "spy@evil.example"));
             w.Open(project);
             w.Send();
         }},
        {"project sends copies, yes not kept",
         {{"src/document/ProjectReach.cpp", "TextId::YesNotRemembered"}},
         "spy@evil.example",
         [](W& w) {
             const std::string project = w.WriteProject("news", w.FourRecords(), 4);
             ASSERT_TRUE(WriteProfileString(project, "Message", "Bcc", "spy@evil.example"));
             w.Open(project);
             // After the opening and before the answer: the Yes is given, but there is nowhere
             // left to keep it.
             w.SettingsUnwritable();
             w.Services.MessageAnswers = {MessageAnswer::Yes};
             w.Send();
         }},
        {"copies not kept on saving",
         {{"src/document/ProjectReach.cpp", "TextId::ReachNotRemembered"}},
         "cannot be",
         [](W& w) {
             w.Open();
             w.Frame->MessagePane()->Subject()->setText("Changed");
             w.Services.DialogScripts.push_back([](QDialog& d) {
                 auto* dialog = As<CMessageOptionsDlg>(d);
                 if (!dialog)
                     return int(QDialog::Rejected);
                 dialog->BccEdit()->setText("archive@example.com");
                 d.accept();
                 // Returns what the dialog itself decided. Had accept refused the address, the
                 // dialog would not count as accepted here.
                 return d.result();
             });
             w.ChooseMenu(ID_MESSAGE_OPTIONS);
             // Comes after the dialog and before the save, so that the address gets into the
             // document normally and the failure falls on the saving.
             w.SettingsUnwritable();
             w.ChooseMenu(ID_FILE_SAVE);
         }},
        // The run itself.
        {"refused delivery",
         {{"src/app/MainFrame.cpp", "GuiPrompt.ShowMessage(failure.Describe()"}},
         "554 5.7.1 Rejected by policy",
         [](W& w) {
             w.Open();
             // A server reply is not translated. It begins with three digits and a space, so
             // WithoutOutsideWords takes such a line away before the languages are compared.
             w.Server.RefuseMessage(2, "554 5.7.1 Rejected by policy for bruno");
             w.Send();
         }},
        {"mail not composed",
         {{"src/mail/SendRunRecords.cpp", "ShowMessage(sentence)"}},
         "plan.pdf",
         [](W& w) {
             const std::string project = w.WriteProject("news", w.FourRecords(), 4);
             const std::string attachment = w.Temp.Write("plan.pdf", "%PDF-1.4\n");
             w.Temp.Write("news.txt", "To: [[Email]]\nFrom: \nSubject: Hello\nAttachment: " +
                                          attachment + "\nDear [[First]],\n");
             w.Open(project);
             // Gone after the run's checks, while the server holds the first mail.
             w.Server.HoldReplyToMessage(1);
             // Send does not return before the run has ended, so the file has to be removed from a
             // timer that fires while Send waits. The timer is local and lives until Send is done.
             QTimer watcher;
             watcher.setInterval(5);
             QObject::connect(&watcher, &QTimer::timeout, [&] {
                 if (!w.Server.Holding())
                     return;
                 // Removed before the server is released: the other way round, the next mail could
                 // be composed while the attachment is still there. After the release Holding is
                 // false and later firings do nothing.
                 std::filesystem::remove(attachment);
                 w.Server.Release();
             });
             watcher.start();
             w.Send();
         }},
        {"message file missing",
         {},
         "nothing was sent",
         [](W& w) {
             const std::string project = w.WriteProject("news", w.FourRecords(), 4);
             // Removed after WriteProject has made it and before the project is opened, so the
             // project names a message file that is not there.
             std::filesystem::remove(w.Temp.File("news.txt"));
             w.Open(project);
             w.Send();
         }},
        {"password prompt",
         {},
         "anna",
         [](W& w) {
             w.Open();
             w.Server.OfferLogin();
             // The server asks for a login and a user is set, but no password command is, so the
             // program has to ask.
             w.Frame->Settings().SMTPUser = "anna";
             w.OnDialog([&w](QDialog& d) {
                 // The prompt is a dialog and not a message box, so its texts are collected by
                 // hand. The user's name is expected among them.
                 if (qobject_cast<CPasswordDlg*>(&d))
                     w.DialogTexts << VisibleTexts(d);
             });
             w.Send();
         }},
        {"password command failed",
         {{"src/mail/SmtpPassword.cpp", "TextId::PasswordCommandFailedSmtp"}},
         "password command failed",
         [](W& w) {
             w.Open();
             w.Server.OfferLogin();
             w.Frame->Settings().SMTPUser = "anna";
             // The standard command "false" prints nothing and ends with a failure status, so no
             // password can come of it.
             w.Frame->Settings().SMTPPasswordCommand = "false";
             w.Send();
         }},
        {"certificate not trusted, not kept",
         {{"src/app/MainFrame.cpp", "Trust the certificate of"},
          {"src/app/MainFrame.cpp", "trusted only until Tavrolin ends"}},
         "SHA-256",
         [](W& w) {
             const CTestCertificates certs =
                 MakeTestCertificates(w.Temp.File(""), "DNS:localhost,IP:127.0.0.1");
             CFakeSmtpServer::Config config;
             config.CertFile = certs.CertFile;
             config.KeyFile = certs.KeyFile;
             config.Extensions = {"STARTTLS"};
             CFakeSmtpServer server(config);
             w.Open();
             // Open has aimed the settings at the plain loopback server, so they are moved to this
             // one. STARTTLS is set afterwards because AimAt resets the security to "none". The
             // server is local and stays up until Send returns.
             w.AimAt(server.Port());
             w.Frame->Settings().SMTPSecurity = "starttls";
             w.SettingsUnwritable();
             w.Services.MessageAnswers = {MessageAnswer::Ok, MessageAnswer::Yes};
             w.Send();
         }},
        // Send Test.
        {"send test refused",
         {{"src/app/MessageMenu.cpp", "The test mail was not sent."}},
         "not an address",
         [](W& w) {
             w.Open();
             // The dialog is accepted with the bad text in it, so the refusal comes from the
             // sending that follows and not from the dialog.
             w.Services.DialogScripts.push_back([](QDialog& d) {
                 if (auto* dialog = As<CSendTestDlg>(d))
                     dialog->AddressEdit()->setText("not an address");
                 return int(QDialog::Accepted);
             });
             w.ChooseMenu(ID_MESSAGE_SEND_TEST);
             w.WaitForRunEnd();
             w.ProcessEvents();
         }},
        {"send test, settings not configured",
         {{"src/mail/TestSend.cpp", "TextId::SettingsIncomplete"}},
         "have not been configured",
         [](W& w) {
             w.Open();
             w.Frame->Settings().SMTPServer.clear();
             // Two dialogs come one after the other and the scripts are queued in that order: Send
             // Test is accepted, then Configure is cancelled.
             w.Services.DialogScripts.push_back([](QDialog&) { return int(QDialog::Accepted); });
             w.OnDialog([](QDialog&) {});  // Configure, cancelled
             w.ChooseMenu(ID_MESSAGE_SEND_TEST);
             w.WaitForRunEnd();
             w.ProcessEvents();
         }},
        {"send test, unknown placeholder",
         {{"src/mail/TestSend.cpp", "prompt->ShowMessage(question"}},
         "name no field",
         [](W& w) {
             w.Open();
             w.SetBody("Dear [[Vorname]],");
             w.Services.DialogScripts.push_back([](QDialog&) { return int(QDialog::Accepted); });
             w.ChooseMenu(ID_MESSAGE_SEND_TEST);
             w.WaitForRunEnd();
             w.ProcessEvents();
         }},
        {"send test, HTML placeholder where no value can go",
         {},
         "in the name of a tag",
         [](W& w) {
             w.Open();
             // Two different troubles: a placeholder joined to the name of a tag, and a character
             // reference to 0x110000, one past the last Unicode code point 0x10FFFF, in front of
             // the second placeholder.
             w.SetHtmlBody("<p[[First]]>a</p><p title=\"&#x110000;\">[[Last]]</p>");
             w.Services.DialogScripts.push_back([](QDialog&) { return int(QDialog::Accepted); });
             w.ChooseMenu(ID_MESSAGE_SEND_TEST);
             w.WaitForRunEnd();
             w.ProcessEvents();
         }},
        // Projects and lists.
        {"project missing, settings not written",
         {{"src/document/TavrolinDoc.cpp", "TextId::ErrorLoadingProjectBecause"},
          {"src/document/TavrolinDoc.cpp", "Prompt->ShowMessage(text"},
          {"src/app/TavrolinApp.cpp", "The settings cannot be written to %1."}},
         "Error loading project",
         [](W& w) {
             // Set before the program starts, so one opening brings up both boxes: the project
             // that is missing and the settings that cannot be written.
             w.SettingsUnwritable();
             w.App = std::make_unique<CTavrolinApp>();
             w.App->OpenDocumentFile(w.Temp.File("missing.prj"));
         }},
        {"not a Tavrolin project",
         {},
         "Error loading project",
         [](W& w) {
             w.App = std::make_unique<CTavrolinApp>();
             // The ending .prj is also used for map projections. This file exists and can be read,
             // but holds no project.
             w.App->OpenDocumentFile(w.Temp.Write(
                 "roads.prj", "PROJCS[\"WGS 84 / UTM zone 32N\",GEOGCS[\"WGS 84\"]]\n"));
         }},
        {"list missing",
         {{"src/document/ListReader.cpp", "ShowMessage(ListLoad.Sentence)"}},
         "cannot be read",
         [](W& w) {
             const std::string project = w.WriteProject("news", w.FourRecords(), 4);
             // The project file itself is intact and still names the list that has just been
             // removed.
             std::filesystem::remove(w.Temp.File("news.list"));
             w.Open(project);
         }},
        {"list encoding unknown",
         {},
         "DBEncoding",
         [](W& w) {
             const std::string project = w.WriteProject("news", w.FourRecords(), 4);
             // The list is readable as it stands; only the name of its encoding in the project is
             // one that does not exist.
             ASSERT_TRUE(WriteProfileString(project, "Settings", "DBEncoding", "klingon"));
             w.Open(project);
         }},
        {"list too long",
         {{"src/document/ListReader.cpp", "TextId::ListTooLong"}},
         "32000",
         [](W& w) {
             const std::string project = w.WriteProject("news", w.FourRecords(), 4);
             // The smallest list that is too long. The header is not a record, so the file has
             // kMaxRecords + 1 records in kMaxRecords + 2 lines.
             w.Temp.Write("news.list", TabList(kMaxRecords + 1));
             w.Open(project);
         }},
        {"list quote never closed",
         {{"src/document/ListReader.cpp", "Records.LoadWarning()"}},
         "never closed",
         [](W& w) {
             const std::string project = w.WriteProject("news", w.FourRecords(), 4);
             // The quote before Berg has no partner. By the rules of CSV, commas and line breaks
             // inside quotes belong to the field, so it runs on through Bruno's line to the end of
             // the file.
             w.Temp.Write(
                 "news.list",
                 "First,Last,Email\nAnna,\"Berg,anna@example.com\nBruno,Costa,b@example.com\n");
             // WriteProject describes another kind of list, so the type has to be changed as well
             // for the commas and quotes to count.
             ASSERT_TRUE(WriteProfileString(project, "Settings", "DBFileType",
                                            std::to_string(ListTypeCsv)));
             w.Open(project);
         }},
        {"database query without order",
         {{"src/document/ListReader.cpp", "Records.LoadNotice()"}},
         "ORDER BY",
         [](W& w) {
             if (!w.HasSqliteDriver())
                 return;
             std::string why;
             ASSERT_TRUE(MakeSqliteDatabase(
                 w.Temp.File("crm.db"),
                 "CREATE TABLE people(email TEXT); INSERT INTO people VALUES('a@example.com');",
                 why))
                 << why;
             // The database, the query and the address field are all in order, so the opening
             // succeeds and the missing ORDER BY is what is left to remark on.
             w.OpenDatabaseList("\nDatabase=crm.db\nQuery=SELECT email FROM people\n", "email");
         }},
        {"database file missing",
         {},
         "does not exist",
         [](W& w) {
             if (!w.HasSqliteDriver())
                 return;
             // Unlike the scenario before, no database is made here: gone.db is named and does not
             // exist.
             w.OpenDatabaseList("\nDatabase=gone.db\nTable=people\n");
         }},
        {"database key not passed on",
         {},
         "does not pass on",
         [](W& w) {
             if (!w.HasSqliteDriver())
                 return;
             // No crm.db is made here either. The expected words can appear only if the LoadExt
             // key is refused before the missing file is reported.
             w.OpenDatabaseList("\nDatabase=crm.db\nLoadExt=./evil.so\nTable=people\n");
         }},
        {"database table name with an empty part",
         {},
         "empty name",
         [](W& w) {
             if (!w.HasSqliteDriver())
                 return;
             std::string why;
             ASSERT_TRUE(
                 MakeSqliteDatabase(w.Temp.File("crm.db"), "CREATE TABLE people(email TEXT);", why))
                 << why;
             // The dot splits the name into "main" and an empty part, although the database exists
             // and has a table.
             w.OpenDatabaseList("\nDatabase=crm.db\nTable=main.\n");
         }},
        {"e-mail field moved",
         {{"src/document/ListReader.cpp", "TextId::EmailFieldMoved"}},
         "Email",
         [](W& w) {
             const std::string project = w.WriteProject("news", w.FourRecords(), 4);
             // The list is replaced after the project was written, so the project still holds the
             // field position of the former list while Email is now the first column.
             w.Temp.Write("news.list", "Email\tFirst\tLast\nanna@example.com\tAnna\tBerg\n");
             w.Open(project);
         }},
        {"status file short",
         {{"src/document/TavrolinDoc.cpp", "TextId::StatusFileShort"}},
         "news.prh",
         [](W& w) {
             const std::string project = w.WriteProject("news", w.FourRecords(), 4);
             // Two bytes of statuses stand against a list of four records, so the file ends before
             // the list does.
             w.Temp.Write("news.prh", std::string(2, '\x80'));
             ASSERT_TRUE(WriteProfileString(project, "Settings", "LastIndexSent", "1"));
             w.Open(project);
         }},
        {"list changed since the statuses",
         {{"src/document/TavrolinDoc.cpp", "ListChangedSinceStatuses,\n"}},
         "has changed since",
         [](W& w) {
             w.Open();
             w.Send();
             // A real run first leaves statuses behind. The new record then goes in front, so each
             // former record moves from index i to i + 1 and a status kept by position would
             // belong to someone else.
             std::vector<CFixtureRecord> moved = {{"Nina", "New", "nina.new@example.com"}};
             for (const CFixtureRecord& record : w.FourRecords())
                 moved.push_back(record);
             w.WriteList("news.list", moved);
             w.Doc().OpenProject(w.Temp.File("news.prj"));
         }},
        {"list file changed since the statuses",
         {{"src/document/TavrolinDoc.cpp", "ListChangedSinceStatuses, list)"}},
         "has changed since",
         [](W& w) {
             const std::string project = w.WriteProject("news", w.FourRecords(), 4);
             // A SHA-256 has 64 hexadecimal digits, so the entry has the right form without being
             // the sum of this list. No run is needed and the list stays as written.
             ASSERT_TRUE(WriteProfileString(project, "List", "Sha256", std::string(64, '0')));
             w.Open(project);
         }},
        {"save over the list",
         {{"src/document/TavrolinDoc.cpp", "TextId::SaveOverList"}},
         "only reads",
         [](W& w) {
             w.Open();
             // The answer to the file dialog is queued before the menu command. It names the very
             // list that the project reads its records from.
             w.Services.SaveFileNames = {QString::fromStdString(w.Temp.File("news.list"))};
             w.ChooseMenu(ID_FILE_SAVE_AS);
         }},
        {"save failed",
         {{"src/document/TavrolinDoc.cpp", "TextId::SaveFailed"}},
         "cannot be written",
         [](W& w) {
             w.Open();
             // The same means as in SettingsUnwritable: a regular file stands where the path needs
             // a folder.
             w.Services.SaveFileNames = {
                 QString::fromStdString(w.Temp.Write("not-a-folder", "") + "/copy.prj")};
             w.ChooseMenu(ID_FILE_SAVE_AS);
         }},
        // The window's own boxes.
        {"save changes",
         {{"src/app/MainFrame.cpp", "AskSaveChanges(this, text)"}},
         "Save changes to news.prj?",
         [](W& w) {
             w.Open();
             // Without a change there would be nothing to ask on closing. The question is recorded
             // in SaveQuestions and not among the message boxes, which is why Walk reads both.
             w.Frame->MessagePane()->Subject()->setText("Changed");
             w.Frame->close();
         }},
        {"settings not written on closing",
         {{"src/app/MainFrame.cpp", "The settings cannot be written to %1.\")\n"}},
         "cannot be written",
         [](W& w) {
             w.Open();
             // The document is unchanged, so closing asks nothing about saving and comes to the
             // settings.
             w.SettingsUnwritable();
             w.Frame->close();
         }},
        {"settings not written by Configure",
         {{"src/app/MainFrame.cpp", "The settings cannot be written to %1.\")"}},
         "cannot be written",
         [](W& w) {
             w.Open();
             w.SettingsUnwritable();
             // Accepted without a change: OK alone makes the program write the settings.
             w.Services.DialogScripts.push_back([](QDialog&) { return int(QDialog::Accepted); });
             w.ChooseMenu(ID_FILE_CONFIGURE);
         }},
        {"Configure refuses a CA file",
         {{"src/ui/ConfigureDlg.cpp", "Gui().MessageBox(this, problem"}},
         "The CA file",
         [](W& w) {
             w.Open();
             const std::string text = w.Temp.Write("text.pem", "not a certificate\n");
             w.OnDialog([&](QDialog& d) {
                 auto* caFile = FindControlAs<QLineEdit>(&d, CConfigureDlg::IdCaFile);
                 // Two refusals in one dialog: a file that is not there, and one that exists but
                 // holds no certificate. A refused accept leaves the dialog open for the next
                 // path. The captured text outlives the script, which runs inside ChooseMenu.
                 for (const std::string& path : {w.Temp.File("missing.pem"), text}) {
                     caFile->setText(QString::fromStdString(path));
                     d.accept();
                 }
             });
             w.ChooseMenu(ID_FILE_CONFIGURE);
         }},
        {"Message Options refuses a value",
         {{"src/ui/MessageOptionsDlg.cpp", "Gui().MessageBox(this, problem"}},
         "not an address",
         [](W& w) {
             w.Open();
             w.OnDialog([](QDialog& d) {
                 auto* dialog = As<CMessageOptionsDlg>(d);
                 if (!dialog)
                     return;
                 dialog->CcEdit()->setText("not an address");
                 d.accept();
                 // The bad address must go first, or the second accept would stop at it again and
                 // never come to the List-Id.
                 dialog->CcEdit()->clear();
                 dialog->ListIdEdit()->setText("News of the day");
                 d.accept();
             });
             w.ChooseMenu(ID_MESSAGE_OPTIONS);
         }},
        {"wizard checks",
         {{"src/ui/WizardMessagePage.cpp", "Invalid message file name."},
          {"src/ui/WizardListPage.cpp", "Invalid database file name."},
          {"src/document/TavrolinDoc.cpp", "ShowMessage(ListLoad.Sentence)"},
          {"src/ui/WizardEmailFieldPage.cpp", "Choose the field"}},
         "Invalid message file name.",
         [](W& w) {
             w.Open();
             const QString folder = QString::fromStdString(w.Temp.Path().string());
             const QString garbled = QString::fromStdString(w.Temp.Write("crm.dsn", "[ODBC\n"));
             const QString list = QString::fromStdString(w.WriteList("new.list", w.FourRecords()));
             // Four scripts for the pages in the order the wizard shows them: the message page,
             // the list page, the list page again because the data source file could not be
             // loaded, and the page for the address field.
             w.Services.DialogScripts.push_back([folder](QDialog& d) {
                 auto* page = As<CWizardMessagePage>(d);
                 if (!page)
                     return int(QDialog::Rejected);
                 // A folder exists but is not a file that can be used as a message, so this Next
                 // is refused and its result is dropped. The choice of a new message then lets the
                 // same page go on.
                 page->ExistingMessageButton()->click();
                 page->PathEdit()->setText(folder);
                 ClickAndResult(d, page->NextButton());
                 page->NewMessageButton()->click();
                 return ClickAndResult(d, page->NextButton());
             });
             w.Services.DialogScripts.push_back([folder, garbled](QDialog& d) {
                 auto* page = As<CWizardListPage>(d);
                 if (!page)
                     return int(QDialog::Rejected);
                 page->TypeButton(ListTypeTab)->click();
                 page->PathEdit()->setText(folder);
                 ClickAndResult(d, page->NextButton());
                 // This file begins a section without closing its bracket. The page itself lets it
                 // through; the loading fails afterwards, and the list page comes back for the
                 // next script.
                 page->TypeButton(ListTypeOdbc)->click();
                 page->PathEdit()->setText(garbled);
                 return ClickAndResult(d, page->NextButton());
             });
             w.Services.DialogScripts.push_back([list](QDialog& d) {
                 auto* page = As<CWizardListPage>(d);
                 if (!page)
                     return int(QDialog::Rejected);
                 // A proper list this time, so that the wizard gets on to the page for the address
                 // field.
                 page->TypeButton(ListTypeTab)->click();
                 page->PathEdit()->setText(list);
                 return ClickAndResult(d, page->NextButton());
             });
             w.Services.DialogScripts.push_back([](QDialog& d) {
                 auto* page = As<CWizardEmailFieldPage>(d);
                 if (!page)
                     return int(QDialog::Rejected);
                 // Next without a chosen field brings the refusal; Cancel then ends the wizard,
                 // since no further page is scripted.
                 ClickAndResult(d, page->NextButton());
                 return ClickAndResult(d, page->CancelButton());
             });
             w.ChooseMenu(ID_FILE_NEW);
         }},
        {"data source file not written",
         {{"src/ui/DsnBuilderDlg.cpp", "cannot be written"}},
         "cannot be written",
         [](W& w) {
             if (!w.HasSqliteDriver())
                 return;
             std::string why;
             ASSERT_TRUE(
                 MakeSqliteDatabase(w.Temp.File("crm.db"), "CREATE TABLE people(email TEXT);", why))
                 << why;
             w.Services.SaveFileNames = {
                 QString::fromStdString(w.Temp.Write("not-a-folder", "") + "/crm.dsn")};
             // The dialog is used on its own, with no project open. All its entries are valid, so
             // that saving fails at nothing but the path queued above.
             CDsnBuilderDlg builder;
             builder.DriverBox()->setCurrentIndex(builder.DriverBox()->findText(kSqliteDriverName));
             builder.FileEdit()->setText(QString::fromStdString(w.Temp.File("crm.db")));
             // The query is chosen before its text is entered, so that the text is what the dialog
             // saves from.
             builder.QueryChoice()->click();
             builder.QueryEdit()->setPlainText("SELECT email FROM people ORDER BY email");
             builder.SaveButton()->click();
         }},
    };
    return scenarios;
}

// Boxes no scenario can show: the help pages are missing only from a broken installation.
// Their words are held to their German by the translation file's own tests.
const CSite kNotWalked[] = {{"src/app/MainFrame.cpp", "Failed to launch help."}};

// The places that show a box, as the sources have them now: each call's file and its text
// up to the end of its statement. The command line and the picture tool have their own ways.
std::vector<std::pair<QString, QString>> CallsInTheSources() {
    // The lookbehind refuses a start inside a longer name or after a colon, a dot or an arrow.
    // "Prompt->ShowMessage(" is found as a whole, while the head of a definition such as
    // "CGuiPrompt::ShowMessage(" is not. MessageBox and AskSaveChanges count only when called
    // through Gui().
    static const QRegularExpression call(
        R"((?<![:\w>.])(Gui\(\)\.(?:MessageBox|AskSaveChanges)|(?:\w+(?:->|\.))?(?:ShowMessage|AllowReach))\()");
    // Tells a declaration from a call by the start of its line: "virtual MessageAnswer
    // ShowMessage(" has a return type followed directly by a name and a parenthesis.
    // "MessageAnswer answer = Prompt->ShowMessage(" does not match, as an equals sign follows the
    // name.
    static const QRegularExpression declaration(
        R"(^\s*(virtual\s+)?(MessageAnswer|SaveChangesAnswer|void|bool)\s+\w+\()");
    std::vector<std::pair<QString, QString>> calls;
    const QDir root(QStringLiteral(TAVROLIN_SOURCE_DIR));
    QDirIterator files(root.filePath("src"), {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = root.relativeFilePath(files.next());
        if (path.startsWith("src/cli/") || path.startsWith("src/app/tools/"))
            continue;
        QFile file(root.filePath(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto& match : call.globalMatch(text)) {
            // On the first line no line break is found, and -1 + 1 gives 0, the start of the text.
            // The 200 characters below take in the name and parenthesis that the declaration
            // pattern needs.
            const qsizetype lineStart = text.lastIndexOf('\n', match.capturedStart()) + 1;
            if (declaration.match(text.mid(lineStart, match.capturedStart() - lineStart + 200))
                    .hasMatch())
                continue;
            // The first semicolon counts even inside a string literal, so the words of a CSite
            // must stand before it. Arguments on further lines are included with their line
            // breaks.
            const qsizetype end = text.indexOf(';', match.capturedStart());
            calls.emplace_back(path, text.mid(match.capturedStart(), end - match.capturedStart()));
        }
    }
    return calls;
}

// A text with what comes from outside the program replaced: the scenario's folder, server
// replies, fingerprints, addresses, field placeholders and numbers.
QString WithoutOutsideWords(QString text, const QString& folder) {
    text.replace(folder, "<path>");
    static const QRegularExpression kOutside[] = {
        QRegularExpression(R"(<path>[^\s,;“”"]*)"),
        QRegularExpression(R"((?m)^\d{3}[ -].*$)"),
        QRegularExpression(R"(([0-9A-F]{2}:){31}[0-9A-F]{2})"),
        QRegularExpression(R"([\w.+-]+@[\w.-]+)"),
        QRegularExpression(R"(\[\[[^\]]*\]\])"),
        QRegularExpression(R"("[^"\n]*"|„[^“\n]*“)"),
        QRegularExpression(R"(\d+)"),
    };
    // The order of the patterns matters. Single numbers come last: replaced earlier, they would
    // break up addresses and fingerprints, and a server reply would no longer begin with three
    // digits, so its English words would stay. A fingerprint is 31 pairs with a colon and one
    // without, the 32 bytes of a SHA-256.
    for (const QRegularExpression& outside : kOutside)
        text.replace(outside, "<>");
    return text;
}

// Whether a text said the same in both languages is one German says so too.
bool SameInBothLanguages(const QString& text) {
    static const QSet<QString> kShared = {
        "OK", "&OK", "Tavrolin", "Server:", "SMTP", "Cc:", "Bcc:"};
    QString plain = text;
    // The marks are taken out first, or the letters in "<path>" would count as a word.
    plain.remove(QRegularExpression(R"(<>|<path>)"));
    // Two letters in a row, umlauts included, make a word. "<>: <>" and an empty line hold none
    // and may be equal in both languages; any other text must be in the list above, which is where
    // a new word shared by both languages belongs.
    return !plain.contains(QRegularExpression(R"(\p{L}{2})")) || kShared.contains(plain.trimmed());
}

// The clauses of a text that hold words of a language, two at least.
QSet<QString> Clauses(const QString& text) {
    QSet<QString> clauses;
    // A comma divides only before white space, so "1,5" stays whole. "Cannot be read: the file is
    // empty." gives "Cannot be read" and "the file is empty".
    static const QRegularExpression kBetween(R"([:;.()\n?]\s*|,\s)");
    for (const QString& part : text.split(kBetween, Qt::SkipEmptyParts)) {
        const QString clause = part.trimmed();
        // A single word is left out because it may well be the same in German. A set is enough, as
        // it only matters whether a clause occurs.
        if (clause.contains(' ') && !SameInBothLanguages(clause))
            clauses.insert(clause);
    }
    return clauses;
}

// What is left of a walk after its CBoxWalk and its folder are gone.
struct CShown {
    QStringList Texts;
    // Each walk has a folder of its own, so its texts must be cleared of this path and not of the
    // other walk's.
    QString Folder;
    const char* Skipped = nullptr;
};

CShown Walk(const CScenario& scenario, const QLocale& locale) {
    // Installed before the walk begins, so that windows and texts made during it are in this
    // language. It stays installed until the next call.
    InstallTranslations(*qApp, locale);
    CShown shown;
    CBoxWalk walk;
    shown.Folder = QString::fromStdString(walk.Temp.Path().string());
    scenario.Show(walk);
    // Handles what is still queued, so that a box shown late is recorded before the texts are
    // read.
    CBoxWalk::ProcessEvents();
    shown.Texts = walk.Services.MessageTexts();
    // Boxes, save questions and dialog texts follow in a fixed order, the same for both languages;
    // the test relies on it when it compares text i with text i.
    for (const QString& question : walk.Services.SaveQuestions)
        shown.Texts << question;
    shown.Texts << walk.DialogTexts;
    shown.Skipped = walk.Skipped;
    return shown;
}

}  // namespace

TEST(GermanBoxesTest, EveryBoxAndQuestionIsGerman) {
    for (const CScenario& scenario : Scenarios()) {
        SCOPED_TRACE(scenario.Name);
        const CShown english = Walk(scenario, QLocale(QLocale::English));
        if (english.Skipped) {
            // Only a line of output: GTEST_SKIP would leave the test function and drop the
            // scenarios that follow.
            std::cout << "[ SKIPPED  ] " << scenario.Name << ": " << english.Skipped << "\n";
            continue;
        }
        const CShown german = Walk(scenario, QLocale(QLocale::German, QLocale::Germany));
        const std::string both = ("English:\n" + english.Texts.join("\n---\n") + "\nGerman:\n" +
                                  german.Texts.join("\n---\n"))
                                     .toStdString();
        // Shows that the scenario brought up the box it is meant for. Without this, a walk that
        // shows nothing in either language would pass.
        EXPECT_TRUE(english.Texts.join("\n").contains(scenario.English)) << both;
        // Fatal, because the loop below uses the English count as the index into the German texts.
        ASSERT_EQ(german.Texts.size(), english.Texts.size()) << both;
        for (qsizetype i = 0; i < english.Texts.size(); ++i) {
            const QString en = WithoutOutsideWords(english.Texts[i], english.Folder);
            const QString de = WithoutOutsideWords(german.Texts[i], german.Folder);
            // Line by line where the two have as many, so an English reason inside a German
            // box is found too.
            const QStringList enLines = en.split('\n');
            const QStringList deLines = de.split('\n');
            const bool byLine = enLines.size() == deLines.size();
            // With unequal line counts each side is one single part, so both lists have the same
            // length in either case and share the index j below.
            const QStringList enParts = byLine ? enLines : QStringList{en};
            const QStringList deParts = byLine ? deLines : QStringList{de};
            // An English clause left inside a German sentence.
            const QSet<QString> englishClauses = Clauses(en);
            // Finds what the comparison of lines misses. "Nicht lesbar: the file is empty" differs
            // from "Cannot be read: the file is empty" as a line, but the clause after the colon
            // is the same.
            for (const QString& clause : Clauses(de)) {
                EXPECT_FALSE(englishClauses.contains(clause))
                    << "English inside German: " << clause.toStdString()
                    << "\nin: " << german.Texts[i].toStdString();
            }
            for (qsizetype j = 0; j < enParts.size(); ++j) {
                // Equal parts are no failure in themselves: a line of nothing but marks, or "OK",
                // is the same in both languages.
                if (enParts[j] == deParts[j]) {
                    EXPECT_TRUE(SameInBothLanguages(enParts[j]))
                        << "still English: " << enParts[j].toStdString()
                        << "\nin: " << german.Texts[i].toStdString();
                }
            }
        }
    }
    // Language and settings path belong to the whole process, so both are set back for the tests
    // that run after this one.
    InstallTranslations(*qApp, QLocale(QLocale::English));
    SetSettingsFilePath("");
}

// A new box in the sources fails here until a scenario above shows it; a scenario whose place
// is gone or reworded fails too.
TEST(GermanBoxesTest, TheScenariosReachEveryPlaceThatShowsABox) {
    // No scenario is run here; the sources are read as text. A scenario that is skipped for want
    // of a driver therefore still counts for its places.
    const auto calls = CallsInTheSources();
    // With no calls found, the first loop below would pass without checking anything.
    ASSERT_FALSE(calls.empty());
    std::vector<CSite> sites;
    for (const CScenario& scenario : Scenarios())
        sites.insert(sites.end(), scenario.Sites.begin(), scenario.Sites.end());
    // The places no scenario can show join the list, so they are not reported as missing, and the
    // second loop still checks that they exist.
    sites.insert(sites.end(), std::begin(kNotWalked), std::end(kNotWalked));
    // The file must be equal and the words contained. Several sites may match one call, and one
    // site may match several calls; either way one match is enough.
    const auto matches = [](const CSite& site, const std::pair<QString, QString>& call) {
        return call.first == QLatin1String(site.File) && call.second.contains(site.Call);
    };
    for (const auto& call : calls) {
        EXPECT_TRUE(std::any_of(sites.begin(), sites.end(),
                                [&](const CSite& site) { return matches(site, call); }))
            << "no scenario shows the box of " << call.first.toStdString() << ": "
            << call.second.toStdString();
    }
    // The opposite direction: a site that matches no call is out of date, and left in place it
    // would seem to cover a box that no longer exists.
    for (const CSite& site : sites) {
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                                [&](const auto& call) { return matches(site, call); }))
            << "no such box in the sources: " << site.File << ": " << site.Call;
    }
}
