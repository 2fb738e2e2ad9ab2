// SPDX-License-Identifier: GPL-3.0-or-later
// The program in German: menus, panes and the core's texts, and a translation that keeps up
// with every text of the sources.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QXmlStreamReader>
#include <map>
#include <set>

#include "ShellFixture.h"
#include "app/CoreTexts.h"
#include "app/MainFrame.h"
#include "app/Translations.h"
#include "mail/SendRun.h"
#include "ui/CommandIds.h"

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
        std::string Core;
        QString German;
    };
    const Case cases[] = {
        {kRestartQuestion,
         "Ihr letzter Versand wurde nicht abgeschlossen.  Möchten Sie diesen Versand am Anfang "
         "der Liste beginnen?\nWählen Sie Ja, um am Anfang zu beginnen, oder Nein, um "
         "fortzusetzen."},
        {kSettingsIncompleteMessage,
         "Einige Einstellungen, etwa der Name Ihres SMTP-Servers und Ihre Antwortadresse, fehlen "
         "noch.  Bitte nehmen Sie diese Einstellungen jetzt vor."},
        {"Sending 218 of 32000", "Sende 218 von 32000"},
        {"Sending 4 of 5 - Error 10054", "Sende 4 von 5 - Fehler 10054"},
        {"The SMTP password command failed: The password command failed (exit status 2).",
         "Der SMTP-Passwortbefehl ist fehlgeschlagen: Der Passwortbefehl ist fehlgeschlagen "
         "(Exit-Status 2)."},
        {"The SMTP server refused the login:\n535 5.7.8 no",
         "Der SMTP-Server hat die Anmeldung "
         "abgelehnt:\n535 5.7.8 no"},
        {"A text the core never says", "A text the core never says"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Core);
        EXPECT_EQ(TranslateCoreText(c.Core), c.German);
    }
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
