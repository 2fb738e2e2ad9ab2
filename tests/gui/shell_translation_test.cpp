// SPDX-License-Identifier: GPL-3.0-or-later
// The program in German: menus, panes, the core's texts and the help, and a translation and
// German help pages that keep up with the sources and the English pages.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QXmlStreamReader>
#include <map>
#include <set>

#include "LoopbackSmtpServer.h"
#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "app/Translations.h"
#include "mail/SendReport.h"
#include "mail/SendRun.h"
#include "ui/CommandIds.h"
#include "ui/CoreTexts.h"
#include "ui/HelpWindow.h"
#include "ui/PreviewWnd.h"

namespace {

QStringList MenuTitles(CMainFrame& frame) {
    QStringList titles;
    for (QAction* popup : frame.menuBar()->actions())
        titles << popup->text();
    return titles;
}

// Every message of a .ts file, by context and source, with whether it is translated.
std::map<std::pair<QString, QString>, bool> ReadTs(const QString& path) {
    std::map<std::pair<QString, QString>, bool> messages;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            const bool unfinished = xml.attributes().value("type") == u"unfinished";
            messages[{context, source}] = !unfinished && !xml.readElementText().isEmpty();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

const QString kSourceHelp = QStringLiteral(TAVROLIN_SOURCE_DIR "/res/help");

QString ReadText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

QStringList Captures(const QString& text, const QString& pattern) {
    QStringList found;
    for (const auto& match : QRegularExpression(pattern).globalMatch(text))
        found << match.captured(1);
    return found;
}

QStringList HelpPageNames(const QString& folder) {
    return QDir(folder).entryList({"*.html"}, QDir::Files, QDir::Name);
}

QStringList PageLinks(const QString& html) {
    return Captures(html, R"re(<a\s[^>]*href="([^"]*)")re");
}

std::set<QString> PageAnchors(const QString& html) {
    const QStringList names = Captures(html, R"re(\s(?:name|id)="([^"]*)")re");
    return {names.begin(), names.end()};
}

// Clicks the first link to href on the page the browser shows, as the user would.
void ClickLink(QTextBrowser& browser, const QString& href) {
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(browser.document());
            cursor.setPosition(fragment.position() + 1);
            browser.ensureCursorVisible();
            const QPoint inLink = browser.cursorRect(cursor).center();
            QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, inLink);
            return;
        }
    }
    ADD_FAILURE() << "no link to " << href.toStdString() << " on "
                  << browser.source().toString().toStdString();
}

// The folder and the name of the page the help window shows.
QString ShownPage(const QTextBrowser& browser) {
    const QFileInfo page(browser.source().toLocalFile());
    return page.dir().dirName() + "/" + page.fileName();
}

}  // namespace

class TranslationTest : public CShellTest {
protected:
    void TearDown() override { InstallTranslations(*qApp, QLocale(QLocale::English)); }
};

TEST_F(TranslationTest, GermanLocaleShowsGermanMenusAndPanes) {
    ASSERT_TRUE(InstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 3));
    ASSERT_NE(frame, nullptr);

    EXPECT_EQ(MenuTitles(*frame),
              QStringList({"&Datei", "&Bearbeiten", "&Nachricht", "&Liste", "&Ansicht", "&Hilfe"}));
    EXPECT_EQ(frame->MenuAction(ID_MESSAGE_SEND)->text(), "&Senden");
    EXPECT_EQ(frame->MenuAction(ID_MESSAGE_SEND)->statusTip(),
              "Den Versand beginnen oder fortsetzen");
    EXPECT_EQ(frame->ToolbarButton(ID_FILE_OPEN)->toolTip(), "Öffnen");
    EXPECT_EQ(frame->StatusPane(0)->text(), "Bereit");
    EXPECT_EQ(frame->StatusPane(1)->text(), "3 ausgewählt");
}

// The preview says why a record's mail would not go out in the program's language, the
// record's own address as it is.
TEST_F(TranslationTest, ThePreviewSaysWhyAMailWouldNotGoInGerman) {
    ASSERT_TRUE(InstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    CMainFrame* frame = OpenProject(WriteProject("news", {{"Anna", "Berg", "anna-at-home"}}, 1));
    ASSERT_NE(frame, nullptr);
    ChooseMenu(ID_MESSAGE_PREVIEW);
    auto* preview = frame->findChild<CPreviewWnd*>();
    ASSERT_NE(preview, nullptr);
    const QString notice = preview->NoticeLabel()->text();
    EXPECT_TRUE(notice.contains("anna-at-home")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("Adressprüfung")) << notice.toStdString();
    EXPECT_FALSE(notice.contains("address test")) << notice.toStdString();
}

TEST_F(TranslationTest, EnglishLocaleKeepsTheSourceTexts) {
    EXPECT_FALSE(InstallTranslations(*qApp, QLocale(QLocale::English, QLocale::UnitedStates)));
    CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 3));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(MenuTitles(*frame),
              QStringList({"&File", "&Edit", "&Message", "&List", "&View", "&Help"}));
    EXPECT_EQ(frame->StatusPane(1)->text(), "3 Selected");
}

TEST_F(TranslationTest, TheCoresTextsReachTheWindowInGerman) {
    ASSERT_TRUE(InstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    struct Case {
        CCoreText Core;
        QString German;
    };
    const Case cases[] = {
        {CCoreText(TextId::RestartQuestion),
         "Ihr letzter Versand wurde nicht abgeschlossen.  Möchten Sie diesen Versand am Anfang "
         "der Liste beginnen?\nWählen Sie Ja, um am Anfang zu beginnen, oder Nein, um "
         "fortzusetzen."},
        {CCoreText(TextId::SettingsIncomplete),
         "Einige Einstellungen, etwa der Name Ihres SMTP-Servers und Ihre Antwortadresse, fehlen "
         "noch.  Bitte nehmen Sie diese Einstellungen jetzt vor."},
        {CCoreText(TextId::SendingProgress, 218, 32000), "Sende 218 von 32000"},
        {CCoreText(TextId::SendingError, 4, 5, 10054), "Sende 4 von 5 - Fehler 10054"},
        {CCoreText(TextId::SendingNotRecorded, 3, 10), "Sende 3 von 10 - nicht festgehalten"},
        {CCoreText(TextId::PasswordCommandFailedSmtp,
                   CCoreText(TextId::PasswordCommandExitStatus, 2)),
         "Der SMTP-Passwortbefehl ist fehlgeschlagen: Der Passwortbefehl ist fehlgeschlagen "
         "(Exit-Status 2)."},
        {CResult::Failure(ErrorKind::Refused, 535, CCoreText(TextId::SmtpRefusedLogin),
                          "535 5.7.8 no")
             .Describe(),
         "Der SMTP-Server hat die Anmeldung "
         "abgelehnt:\n535 5.7.8 no"},
        {CCoreText(TextId::AllowReachQuestion,
                   CCoreText(TextId::ProjectSendsCopies, "/p/news.prj", "  Bcc: a@example.com")),
         "Das Projekt /p/news.prj sendet jede Mail außer an ihren Datensatz auch an "
         "andere:\n  Bcc: a@example.com\nEin Projekt von jemand anderem könnte damit Ihre "
         "Dateien lesen oder ändern oder Ihre Post an andere senden. Für dieses Projekt "
         "erlauben? Tavrolin merkt sich ein Ja für dieses Projekt."},
        // Why a record's mail could not be made, as the run's closing box says it.
        {CCoreText(TextId::AttachmentUnreadable, "/p/plan.pdf"),
         "Die Anhangdatei /p/plan.pdf kann nicht gelesen werden."},
        {CCoreText(TextId::CopyAddressUnusable, "Cc", "boss@"),
         "Die Cc-Adresse „boss@“ ist nicht verwendbar."},
        // What stops a run before it connects, one line each.
        {CCoreText(TextId::LineAfterLine, CCoreText(TextId::NothingWasSent),
                   CCoreText(TextId::PreflightRecordAttachment, 7, "/p/a.pdf",
                             CCoreText(TextId::AttachmentTooLarge, 50))),
         "Es wurde nichts gesendet:\nDatensatz 7: Die Anhangdatei /p/a.pdf ist größer als 50 MB."},
        // Records named by their place in the window's list.
        {InFlightQuestion({2, 3, 4, 9}),
         "Als der letzte Versand endete, hatte der Server auf die Mails dieser Datensätze noch "
         "nicht geantwortet; sie können ihre Empfänger also erreicht haben: 3–5, 10.\nSollen sie "
         "noch einmal gesendet werden? Wählen Sie Nein, um sie stattdessen als gesendet "
         "festzuhalten."},
        // Words from outside, and a path that holds a place's mark, are shown as they came.
        {CCoreText::Plain("A text the core never says"), "A text the core never says"},
        {CCoreText(TextId::SaveFailed, "/p/100%1.prj"),
         "Das Projekt kann nicht gespeichert werden: /p/100%1.prj lässt sich nicht schreiben."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnglishText(c.Core));
        EXPECT_EQ(TranslateCoreText(c.Core), c.German);
    }
}

// Every text the core can say has its place in the window's table, worded as the core words
// it, and its German; a new id or a changed English sentence fails here until both follow.
TEST(TranslationFilesTest, GermanTranslatesEveryTextOfTheCore) {
    const auto shipped =
        ReadTs(QStringLiteral(TAVROLIN_SOURCE_DIR "/res/translations/tavrolin_de.ts"));
    for (int i = static_cast<int>(TextId::Plain) + 1; i < static_cast<int>(TextId::Count); ++i) {
        const auto id = static_cast<TextId>(i);
        SCOPED_TRACE(EnglishWording(id));
        const char* source = CoreTextSource(id);
        ASSERT_NE(source, nullptr) << "the window's table lacks this text";
        EXPECT_STREQ(source, EnglishWording(id));
        const auto it = shipped.find({"CoreText", QString::fromUtf8(source)});
        EXPECT_TRUE(it != shipped.end() && it->second) << "no German for this text";
    }
}

// A German send from the toolbar: the pane's progress, the box that ends a refused run with the
// server's own words, the restart question, and the pane at the end are all German.
TEST_F(TranslationTest, AGermanSendSpeaksGermanToTheEnd) {
    ASSERT_TRUE(InstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    CLoopbackSmtpServer server;
    CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 4));
    ASSERT_NE(frame, nullptr);
    CSettings& settings = frame->Settings();
    settings.ReturnAddress = "sender@example.com";
    settings.SMTPServer = "127.0.0.1";
    settings.SMTPPort = server.Port();
    settings.SMTPSecurity = "none";

    server.RefuseMessage(2, "554 5.7.1 Rejected by policy for bruno");
    frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();
    ASSERT_EQ(Services.Messages.size(), 1u) << Services.MessageTexts().join("\n").toStdString();
    EXPECT_EQ(Services.MessageTexts()[0],
              "Der SMTP-Server hat die Mail für Datensatz 2 abgelehnt:\n554 5.7.1 Rejected by "
              "policy for bruno");
    EXPECT_EQ(frame->StatusPane(1)->text(), "Sende 2 von 4 - Fehler 554");

    server.RefuseMessage(0, "");
    Services.MessageAnswers.push_back(MessageAnswer::No);  // continue where it stopped
    frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();
    ASSERT_EQ(Services.Messages.size(), 2u) << Services.MessageTexts().join("\n").toStdString();
    EXPECT_TRUE(
        Services.MessageTexts()[1].startsWith("Ihr letzter Versand wurde nicht abgeschlossen."));
    EXPECT_EQ(frame->StatusPane(1)->text(), "Fertig");

    // The run's summary, as the core words it for the run's report.
    CSendReport report;
    report.Ending = SendEnding::Complete;
    report.Sent = 3;
    report.Left = 1;
    report.Elapsed = std::chrono::milliseconds(4200);
    EXPECT_EQ(TranslateCoreText(SendReportLine(report)),
              "Fertig: 3 gesendet, 0 ungültige Adresse, 0 angehalten, 1 offen, 4.2 s");
    report.Ending = SendEnding::DeliveryFailed;
    EXPECT_EQ(TranslateCoreText(SendReportLine(report, true)),
              "Abgebrochen: 3 geschrieben, 0 ungültige Adresse, 0 angehalten, 1 offen, 4.2 s");
}

// lupdate reads the sources as they are now; every text it finds must have its German.
TEST(TranslationFilesTest, GermanTranslatesEveryTextOfTheSources) {
    QTemporaryDir scratch;
    const QString fresh = scratch.filePath("fresh_de.ts");
    QProcess lupdate;
    lupdate.start(QStringLiteral(TAVROLIN_LUPDATE),
                  {"-silent", "-locations", "none", QStringLiteral(TAVROLIN_SOURCE_DIR "/src/app"),
                   QStringLiteral(TAVROLIN_SOURCE_DIR "/src/ui"), "-ts", fresh});
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    const auto shipped =
        ReadTs(QStringLiteral(TAVROLIN_SOURCE_DIR "/res/translations/tavrolin_de.ts"));
    const auto sources = ReadTs(fresh);
    ASSERT_FALSE(sources.empty());
    for (const auto& [key, unused] : sources) {
        SCOPED_TRACE((key.first + ": " + key.second).toStdString());
        const auto it = shipped.find(key);
        EXPECT_TRUE(it != shipped.end() && it->second) << "no German for this text";
    }
}

// The help follows the language the program's texts were translated into; a language without
// a translation gets the English help as it gets the English menus.
TEST_F(TranslationTest, HelpContentsShowsThePagesOfTheProgramsLanguage) {
    struct Case {
        QLocale Locale;
        QString WindowTitle;
        QString ContentsPage, ContentsTitle;
        QString SettingsPage, SettingsTitle;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "Tavrolin-Hilfe", "de/index.html",
         "Tavrolin-Hilfe", "de/settings.html", "Einstellungen"},
        {QLocale(QLocale::German, QLocale::Austria), "Tavrolin-Hilfe", "de/index.html",
         "Tavrolin-Hilfe", "de/settings.html", "Einstellungen"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "Tavrolin Help", "help/index.html",
         "Tavrolin Help", "help/settings.html", "Settings"},
        {QLocale(QLocale::French, QLocale::France), "Tavrolin Help", "help/index.html",
         "Tavrolin Help", "help/settings.html", "Settings"},
    };
    // One window for all: it was made in another language than it shows the next time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Locale.name().toStdString());
        InstallTranslations(*qApp, c.Locale);
        CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 3));
        ASSERT_NE(frame, nullptr);
        ChooseMenu(ID_HELP_CONTENTS);
        CHelpWindow* help = FindHelpWindow(frame);
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        QTextBrowser& browser = *help->Browser();

        EXPECT_EQ(help->windowTitle(), c.WindowTitle);
        EXPECT_EQ(ShownPage(browser), c.ContentsPage);
        EXPECT_EQ(browser.documentTitle(), c.ContentsTitle);
        ClickLink(browser, "settings.html");
        EXPECT_EQ(ShownPage(browser), c.SettingsPage);
        EXPECT_EQ(browser.documentTitle(), c.SettingsTitle);
        EXPECT_TRUE(Services.Messages.empty());
    }
}

// A page not (yet) translated is shown in English, and its links lead back to the language's
// pages; a language without a folder of its own, or none at all, gets the English pages.
TEST(HelpWindowTest, PagesWithoutATranslationAreShownInEnglish) {
    QTemporaryDir help;
    const auto write = [&](const QString& name, const QString& title, const QString& links) {
        QDir(help.path()).mkpath(QFileInfo(name).path());
        QFile file(QDir(help.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("<html><head><title>%1</title></head><body>%2</body></html>")
                       .arg(title, links)
                       .toUtf8());
    };
    write("index.html", "Contents", R"(<a href="lists.html">Lists</a>)");
    write("lists.html", "Lists", R"(<a href="index.html">Contents</a>)");
    write("de/index.html", "Inhalt", R"(<a href="lists.html">Listen</a>)");

    struct Case {
        QString Language;
        QString ContentsTitle, ListsTitle, ListsPage;
    };
    const Case cases[] = {
        {"de", "Inhalt", "Lists", "de/lists.html"},
        {"fr", "Contents", "Lists", "lists.html"},
        {"", "Contents", "Lists", "lists.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Language.toStdString());
        CHelpWindow window(nullptr);
        ASSERT_TRUE(window.ShowContents(c.Language, help.path()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTextBrowser& browser = *window.Browser();
        EXPECT_EQ(browser.documentTitle(), c.ContentsTitle);

        ClickLink(browser, "lists.html");
        EXPECT_EQ(browser.documentTitle(), c.ListsTitle);
        EXPECT_EQ(browser.source(), QUrl::fromLocalFile(QDir(help.path()).filePath(c.ListsPage)));

        ClickLink(browser, "index.html");
        EXPECT_EQ(browser.documentTitle(), c.ContentsTitle);
    }

    CHelpWindow window(nullptr);
    QTemporaryDir empty;
    EXPECT_FALSE(window.ShowContents("de", empty.path()));
    EXPECT_FALSE(window.ShowContents("de", QString()));
}

// Every English page has its German one and the other way round; each page's links lead to
// pages and anchors that exist in its own language, the German ones link where the English
// do, and no German page is an English one left untranslated.
TEST(HelpPagesTest, GermanPagesKeepInStepWithTheEnglishOnes) {
    const QString german = kSourceHelp + "/de";
    const QStringList pages = HelpPageNames(kSourceHelp);
    ASSERT_TRUE(pages.contains("index.html"));
    EXPECT_EQ(HelpPageNames(german), pages);

    for (const QString& folder : {kSourceHelp, german}) {
        for (const QString& page : HelpPageNames(folder)) {
            SCOPED_TRACE((folder + "/" + page).toStdString());
            const QString html = ReadText(folder + "/" + page);
            for (const QString& link : PageLinks(html)) {
                SCOPED_TRACE(link.toStdString());
                const QUrl url(link);
                ASSERT_TRUE(url.isRelative() && url.scheme().isEmpty());
                const QString target = url.path().isEmpty() ? page : url.path();
                ASSERT_TRUE(QFileInfo::exists(folder + "/" + target)) << "no such page";
                if (url.hasFragment()) {
                    EXPECT_TRUE(PageAnchors(ReadText(folder + "/" + target)).count(url.fragment()))
                        << "no such anchor";
                }
            }
        }
    }

    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QString english = ReadText(kSourceHelp + "/" + page);
        const QString translated = ReadText(german + "/" + page);
        EXPECT_EQ(PageLinks(translated), PageLinks(english));
        EXPECT_EQ(PageAnchors(translated), PageAnchors(english));
        const QString title = R"(<title>([^<]*)</title>)";
        EXPECT_NE(Captures(translated, title), Captures(english, title));
    }
}

// "<b>File, Save</b>" in a page names a menu and its item as the menu bar shows them, in the
// page's language.
TEST_F(TranslationTest, HelpPagesNameTheMenuItemsOfTheirLanguage) {
    struct Case {
        QLocale Locale;
        QString Folder;
    };
    const Case cases[] = {
        {QLocale(QLocale::English), kSourceHelp},
        {QLocale(QLocale::German, QLocale::Germany), kSourceHelp + "/de"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Folder.toStdString());
        InstallTranslations(*qApp, c.Locale);
        // The menus keep the language they were made in.
        App.reset();
        CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 3));
        ASSERT_NE(frame, nullptr);
        const auto shown = [](const QAction* action) {
            return action->text().section('\t', 0, 0).remove('&');
        };
        std::set<QString> items;
        for (QAction* popup : frame->menuBar()->actions())
            for (QAction* item : popup->menu()->actions())
                items.insert(shown(popup) + ", " + shown(item));

        int named = 0;
        for (const QString& page : HelpPageNames(c.Folder)) {
            for (const QString& item :
                 Captures(ReadText(c.Folder + "/" + page), R"(<b>([^<,]+, [^<]+)</b>)")) {
                EXPECT_TRUE(items.count(item)) << page.toStdString() << ": " << item.toStdString();
                ++named;
            }
        }
        EXPECT_GT(named, 5);
    }
}
