// Renders the program's windows to PNG files on the offscreen platform: the main window with
// the demo project, each wizard page, the Configure, query and About dialogs and the splash.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/FrameArtwork.h"
#include "app/MainFrame.h"
#include "app/ProgramLook.h"
#include "app/TavrolinApp.h"
#include "platform/UserPaths.h"
#include "ui/AboutDlg.h"
#include "ui/AppFonts.h"
#include "ui/ConfigureDlg.h"
#include "ui/SplashWnd.h"
#include "ui/ViewPreviews.h"

namespace {

bool Save(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + ".png");
    const bool saved = window.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    window.hide();
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: render-gui OUTPUT_FOLDER DEMO_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    ApplyProgramLook(application);
    SetAppFonts(CreateStandardFonts());

    QTemporaryDir work;
    SetSettingsFilePath(QDir(work.path()).filePath("tavrolin.ini").toStdString());
    const std::filesystem::path demo = QDir(work.path()).filePath("demo").toStdString();
    std::filesystem::copy(argv[2], demo, std::filesystem::copy_options::recursive);

    bool ok = true;
    {
        CTavrolinApp app;
        if (app.OpenDocumentFile((demo / "demo.prj").string()) != CTavrolinApp::OpenResult::Opened)
            return 1;
        CMainFrame& frame = *app.MainFrame();
        frame.resize(900, 620);
        ok &= Save(frame, out, "main-window");
        frame.hide();
    }
    for (int page = 1; page <= 4; ++page) {
        std::unique_ptr<QWidget> window(MakeWizardPageForPreview(page));
        if (window)
            ok &= Save(*window, out, QString("wizard-page-%1").arg(page));
    }
    {
        CSettings settings;
        settings.RealName = "Anna Berg";
        settings.ReturnAddress = "anna.berg@example.com";
        settings.SMTPServer = "smtp.example.com";
        settings.SMTPUser = "anna";
        CConfigureDlg dialog(settings);
        ok &= Save(dialog, out, "configure");
    }
    if (std::unique_ptr<QWidget> query(MakeListQueryDlgForPreview()); query)
        ok &= Save(*query, out, "list-query");
    {
        CAboutDlg about(ProgramIcon());
        ok &= Save(about, out, "about");
    }
    {
        CSplashWnd splash(SplashPicture());
        ok &= Save(splash, out, "splash");
    }
    return ok ? 0 : 1;
}
