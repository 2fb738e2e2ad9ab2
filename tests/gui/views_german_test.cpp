// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog in German: no text the user sees is still its English wording, except words
// that are the same in both languages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QXmlStreamReader>
#include <functional>
#include <memory>

#include "DialogTexts.h"
#include "PreparedPage.h"
#include "app/Translations.h"
#include "ui/ConfigureDlg.h"
#include "ui/DsnBuilderDlg.h"
#include "ui/ListQueryDlg.h"
#include "ui/MessageOptionsDlg.h"
#include "ui/SendTestDlg.h"
#include "ui/WizardEmailFieldPage.h"
#include "ui/WizardFinishPage.h"
#include "ui/WizardListPage.h"
#include "ui/WizardMessagePage.h"

namespace {

// Words German shares with English: names of things, standards and the program.
bool SameInBothLanguages(const QString& text) {
    static const QSet<QString> kShared = {
        "OK",       "&OK",          "&Cc:",     "&Bcc:",  "Cc:",     "Bcc:", "x",
        "STARTTLS", "SSL/TLS",      "Tavrolin", "&Port:", "Port:",   "SMTP", "UTF-8",
        "Latin-1",  "Windows-1252", "A",        "B",      "Server:",
    };
    QString plain = text;
    plain.remove(QChar(u'&'));
    return text.trimmed().isEmpty() || kShared.contains(text) || kShared.contains(plain) ||
           plain.contains(QStringLiteral("@example.com"));
}

}  // namespace

TEST(GermanTest, NoDialogKeepsAnEnglishText) {
    struct Case {
        const char* Dialog;
        std::function<std::unique_ptr<QDialog>()> Make;
    };
    const Case cases[] = {
        {"Configure", [] { return std::make_unique<CConfigureDlg>(CSettings()); }},
        {"List Query",
         [] {
             return std::make_unique<CListQueryDlg>(std::vector<std::string>{"A", "B"});
         }},
        {"Message Options", [] { return std::make_unique<CMessageOptionsDlg>(CMessageOptions()); }},
        {"Send Test", [] { return std::make_unique<CSendTestDlg>("me@example.com", 0, 3); }},
        {"Data source builder", [] { return std::make_unique<CDsnBuilderDlg>(); }},
        {"wizard page 1",
         [] {
             return PreparedPage<CWizardMessagePage>(
                 [](CWizardMessagePage& page) { page.m_nMessageChoice = 1; });
         }},
        {"wizard page 2, text list",
         [] {
             return PreparedPage<CWizardListPage>(
                 [](CWizardListPage& page) { page.m_nListType = 1; });
         }},
        {"wizard page 2, ODBC list",
         [] {
             return PreparedPage<CWizardListPage>(
                 [](CWizardListPage& page) { page.m_nListType = 2; });
         }},
        {"wizard page 3", [] { return PreparedPage<CWizardEmailFieldPage>(); }},
        {"wizard page 4", [] { return PreparedPage<CWizardFinishPage>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Dialog);
        InstallTranslations(*qApp, QLocale(QLocale::English));
        const QStringList english = VisibleTexts(*c.Make());
        InstallTranslations(*qApp, QLocale(QLocale::German));
        const QStringList german = VisibleTexts(*c.Make());
        ASSERT_EQ(german.size(), english.size());
        for (qsizetype i = 0; i < english.size(); ++i)
            if (german[i] == english[i]) {
                EXPECT_TRUE(SameInBothLanguages(english[i]))
                    << "still English: " << english[i].toStdString();
            }
    }
    InstallTranslations(*qApp, QLocale(QLocale::English));
}

// Questions and message boxes are built when they are asked; their texts are checked where
// they all are, in the German file: none keeps its English, outside the words both share.
TEST(GermanTest, NoQuestionOrMessageKeepsAnEnglishText) {
    // Placeholders only, or words German uses as they are.
    static const QSet<QString> kShared = {
        "%1",
        "%1.",
        "%1: %2",
        "%1, %2",
        "%1\n%2",
        "Version %1",
        "starttls",
        "tls",
        "PLAIN",
        "LOGIN",
        "Status",
        "Server",
        "Port",
        "&Pause",
        "HTML",
        "Markdown",
        "XOAUTH2 (OAuth 2)",
        "OAUTHBEARER (OAuth 2)",
    };
    QFile file(QStringLiteral(TAVROLIN_SOURCE_DIR "/res/translations/tavrolin_de.ts"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString source;
    int read = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            ++read;
            const QString german = xml.readElementText();
            if (german == source) {
                EXPECT_TRUE(kShared.contains(source) || SameInBothLanguages(source))
                    << "still English: " << source.toStdString();
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(read, 0);
}
