// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the program's windows to PNG files on the offscreen platform: the main window with
// the demo project (also with a wide list, a focused record list, a paused run and after
// another project was opened), each wizard page, the Configure, query and About dialogs,
// the list page on the demo's lists and the data source builder,
// the message options and the preview of a record's mail,
// the help window at its contents and its settings page, the restart question, the question
// a project from someone else brings, and the splash.
//   render-gui OUTPUT_FOLDER DEMO_FOLDER [--locale NAME]
//               [--dark-desktop | --high-contrast-desktop] [--suffix TEXT] [--main-window-only]
// --locale shows the windows in that language, --dark-desktop and --high-contrast-desktop
// start from such a desktop palette, --suffix is added to every file name.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "ui/CoreTexts.h"
#include "app/FrameArtwork.h"
#include "app/MainFrame.h"
#include "app/ProgramLook.h"
#include "app/TavrolinApp.h"
#include "app/Translations.h"
#include "mail/SendRun.h"
#include "platform/UserPaths.h"
#include "project/RecordStatus.h"
#include "ui/AboutDlg.h"
#include "ui/AppFonts.h"
#include "ui/ConfigureDlg.h"
#include "ui/GuiServices.h"
#include "ui/HelpWindow.h"
#include "ui/MessageOptionsDlg.h"
#include "ui/PreviewWnd.h"
#include "ui/ProjectView.h"
#include "ui/RecordListBox.h"
#include "ui/SplashWnd.h"
#include "ui/ViewPreviews.h"

namespace {

struct COptions {
    QString Out;
    QString Demo;
    QString Locale;
    QString Suffix;
    bool DarkDesktop = false;
    bool HighContrastDesktop = false;
    bool MainWindowOnly = false;
};

bool ParseOptions(int argc, char** argv, COptions& options) {
    std::vector<QString> positional;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == "--locale" && i + 1 < argc)
            options.Locale = QString::fromLocal8Bit(argv[++i]);
        else if (argument == "--suffix" && i + 1 < argc)
            options.Suffix = QString::fromLocal8Bit(argv[++i]);
        else if (argument == "--dark-desktop")
            options.DarkDesktop = true;
        else if (argument == "--high-contrast-desktop")
            options.HighContrastDesktop = true;
        else if (argument == "--main-window-only")
            options.MainWindowOnly = true;
        else
            positional.push_back(argument);
    }
    if (positional.size() != 2)
        return false;
    options.Out = positional[0];
    options.Demo = positional[1];
    return true;
}

class CRenderer {
public:
    explicit CRenderer(const COptions& options) : Options(options) {}

    // Shows the window, writes its picture and hides it again unless it is to stay.
    bool Save(QWidget& window, const QString& name, bool stayShown = false) {
        window.show();
        QApplication::processEvents();
        const QString path = QDir(Options.Out).filePath(name + Options.Suffix + ".png");
        const bool saved = window.grab().save(path);
        std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
        if (!stayShown)
            window.hide();
        Ok &= saved;
        return saved;
    }
    bool Ok = true;

private:
    const COptions& Options;
};

QPalette DarkDesktopPalette() {
    QPalette dark(QColor(53, 53, 53), QColor(42, 42, 42));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    return dark;
}

// White on black with a yellow highlight, as high-contrast desktop themes have it.
QPalette HighContrastDesktopPalette() {
    QPalette contrast(QColor(0, 0, 0), QColor(0, 0, 0));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::Light, QPalette::ToolTipText})
        contrast.setColor(role, QColor(255, 255, 255));
    contrast.setColor(QPalette::Base, QColor(0, 0, 0));
    contrast.setColor(QPalette::ToolTipBase, QColor(0, 0, 0));
    contrast.setColor(QPalette::Highlight, QColor(255, 255, 0));
    contrast.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
    return contrast;
}

// A list of 25 fields with long names, as some exports have, and a project for it.
std::string WriteWideProject(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::ofstream list(folder / "wide.txt");
    for (int row = 0; row < 12; ++row) {
        for (int field = 1; field <= 25; ++field) {
            char cell[64];
            if (row == 0)
                std::snprintf(cell, sizeof cell, "CustomerAttribute%02d", field);
            else if (field == 3)
                std::snprintf(cell, sizeof cell, "person%02d@example.com", row);
            else
                std::snprintf(cell, sizeof cell, "Value %02d of record %d", field, row);
            list << (field > 1 ? "\t" : "") << cell;
        }
        list << "\n";
    }
    std::ofstream(folder / "wide-message.txt")
        << "To: \nFrom: \nSubject: A list with many fields\nAttachment: \nDear customer,\n";
    std::ofstream(folder / "wide.prj")
        << "[Settings]\nMessageFile=wide-message.txt\nDBFile=wide.txt\nDBFileType=0\n"
           "EmailFieldString=CustomerAttribute03\nEmailFieldIndex=2\nHelperFile=wide.prh\n"
           "LastIndexSent=0\n";
    return (folder / "wide.prj").string();
}

// Message Options with a newsletter's answers, then the preview of a record's mail with them.
void RenderMessageWindows(CRenderer& renderer, CTavrolinDoc& doc, QWidget& frame) {
    CMessageOptions options;
    options.ReplyTo = "reading-rooms@example.com";
    options.Cc = "[[City]]-office@example.com";
    options.Format = BodyFormat::Markdown;
    options.Headers = {{"X-Campaign", "spring"},
                       {kListIdHeader, "Reading room news <news.example.com>"}};
    {
        CMessageOptionsDlg dialog(options, &frame);
        renderer.Save(dialog, "message-options");
    }
    const CMessageOptions kept = doc.GetMessageOptions();
    doc.SetMessageOptions(options);
    {
        CPreviewWnd preview(doc, [] { return CSender{"Anna Berg", "anna.berg@example.com"}; });
        preview.resize(640, 520);
        preview.ShowRecord(0);
        renderer.Save(preview, "preview");
    }
    doc.SetMessageOptions(kept);
}

void RenderMainWindows(CRenderer& renderer, const std::filesystem::path& demo,
                       const std::filesystem::path& work, bool mainWindowOnly) {
    CTavrolinApp app;
    if (app.OpenDocumentFile((demo / "demo.prj").string()) != CTavrolinApp::OpenResult::Opened) {
        renderer.Ok = false;
        return;
    }
    CMainFrame& frame = *app.MainFrame();
    frame.resize(900, 620);
    renderer.Save(frame, "main-window", true);
    if (mainWindowOnly)
        return;
    RenderMessageWindows(renderer, app.Document(), frame);

    // The record list with the keyboard in it: the current row wears a focus frame.
    CRecordListBox* list = frame.ProjectPane()->RecordList();
    frame.activateWindow();
    list->setFocus();
    frame.ProjectPane()->ShowRecord(2);
    renderer.Save(frame, "main-window-focus", true);

    // After a pause the pane says so.
    frame.StatusPane(1)->setText(QCoreApplication::translate("CMainFrame", "Paused"));
    renderer.Save(frame, "main-window-paused", true);

    // Another project with other fields: the headings follow without a resize.
    app.OpenDocumentFile(WriteWideProject(work / "wide"));
    renderer.Save(frame, "main-window-wide-list", true);
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
    renderer.Save(frame, "main-window-wide-list-scrolled");
}

void RenderDialogs(CRenderer& renderer, const std::filesystem::path& demo) {
    for (int page = 1; page <= 4; ++page) {
        std::unique_ptr<QWidget> window(MakeWizardPageForPreview(page));
        if (window)
            renderer.Save(*window, QString("wizard-page-%1").arg(page));
    }
    // The list page as a spreadsheet's export reads with each rule, and with ODBC chosen.
    const auto inDemo = [&demo](const char* name) {
        return QString::fromStdString((demo / name).string());
    };
    const struct {
        const char* File;
        int Type;
        const char* Name;
    } listPages[] = {
        {"contacts.csv", ListTypeCsv, "wizard-page-2-csv"},
        {"contacts.csv", ListTypeComma, "wizard-page-2-comma-warning"},
        {"contacts.dsn", ListTypeOdbc, "wizard-page-2-odbc"},
    };
    for (const auto& page : listPages) {
        std::unique_ptr<QWidget> window(MakeWizardListPageForPreview(inDemo(page.File), page.Type));
        renderer.Save(*window, page.Name);
    }
    for (const auto& [driver, name] : {std::pair{"SQLite3", "dsn-builder-sqlite"},
                                       std::pair{"PostgreSQL Unicode", "dsn-builder-server"}}) {
        std::unique_ptr<QWidget> builder(MakeDsnBuilderForPreview(driver, inDemo("contacts.db")));
        renderer.Save(*builder, name);
    }
    {
        CSettings settings;
        settings.RealName = "Anna Berg";
        settings.ReturnAddress = "anna.berg@example.com";
        settings.SMTPServer = "smtp.example.com";
        settings.SMTPUser = "anna";
        settings.SMTPCAFile = "/etc/ssl/certs/example-ca.pem";
        settings.SMTPTrustedCertificate =
            "3F:A1:9C:07:5B:E2:44:D8:10:6A:7F:C3:92:0E:BB:58:21:4D:E6:0A:97:3C:F5:18:6E:B0:42:D9:"
            "7A:C1:5E:08";
        CConfigureDlg dialog(settings);
        renderer.Save(dialog, "configure");
        // With an OAuth login the password fields are greyed out.
        settings.SMTPAuth = "xoauth2";
        settings.SMTPPasswordCommand = "oauth2-token anna";
        CConfigureDlg oauth(settings);
        renderer.Save(oauth, "configure-oauth");
    }
    if (std::unique_ptr<QWidget> query(MakeListQueryDlgForPreview()); query)
        renderer.Save(*query, "list-query");
    {
        CAboutDlg about(ProgramIcon());
        renderer.Save(about, "about");
    }
    {
        CHelpWindow help(nullptr);
        if (help.ShowContents(ProgramLanguage())) {
            renderer.Save(help, "help-contents", true);
            help.Browser()->setSource(help.Browser()->source().resolved(QUrl("settings.html")));
            renderer.Save(help, "help-settings");
        } else {
            renderer.Ok = false;
        }
    }
    {
        // The restart question, with No as its default button.
        std::unique_ptr<QMessageBox> box =
            MakeMessageBox(nullptr, TranslateCoreText(CCoreText(TextId::RestartQuestion)),
                           MessageStyle::YesNoQuestionDefaultNo);
        renderer.Save(*box, "restart-question");
    }
    {
        // What a project from someone else is asked about before it opens.
        const CCoreText reaches(
            TextId::AllowReachQuestion,
            CCoreText(TextId::ProjectReachesOutside, "/home/ann/Downloads/news/news.prj",
                      "/home/ann/Downloads/news/",
                      "  the list file: /home/ann/contacts.csv\n  the status "
                      "file: /home/ann/.bashrc"));
        std::unique_ptr<QMessageBox> box = MakeMessageBox(nullptr, TranslateCoreText(reaches),
                                                          MessageStyle::YesNoQuestionDefaultNo);
        renderer.Save(*box, "reach-question");
    }
    {
        CSplashWnd splash(SplashPicture());
        renderer.Save(splash, "splash");
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    COptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: render-gui OUTPUT_FOLDER DEMO_FOLDER [--locale NAME] "
                     "[--dark-desktop | --high-contrast-desktop] [--suffix TEXT] "
                     "[--main-window-only]\n");
        return 2;
    }
    QDir().mkpath(options.Out);
    if (options.DarkDesktop)
        QApplication::setPalette(DarkDesktopPalette());
    if (options.HighContrastDesktop)
        QApplication::setPalette(HighContrastDesktopPalette());
    InstallTranslations(application, options.Locale.isEmpty() ? QLocale(QLocale::English)
                                                              : QLocale(options.Locale));
    ApplyProgramLook(application);
    SetAppFonts(CreateStandardFonts());

    QTemporaryDir work;
    SetSettingsFilePath(QDir(work.path()).filePath("tavrolin.ini").toStdString());
    const std::filesystem::path workFolder = work.path().toStdString();
    const std::filesystem::path demo = workFolder / "demo";
    std::filesystem::copy(options.Demo.toStdString(), demo,
                          std::filesystem::copy_options::recursive);

    CRenderer renderer(options);
    RenderMainWindows(renderer, demo, workFolder, options.MainWindowOnly);
    if (!options.MainWindowOnly)
        RenderDialogs(renderer, demo);
    return renderer.Ok ? 0 : 1;
}
