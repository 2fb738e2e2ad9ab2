#include <QApplication>

#include "app/TavrolinApp.h"
#include "app/Translations.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tavrolin");
    // The program ends when its main window closes, not when a message box does.
    QApplication::setQuitOnLastWindowClosed(false);

    InstallTranslations(application, QLocale::system());

    CTavrolinApp app;
    QObject::connect(&app, &CTavrolinApp::MainWindowClosed, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    app.InitInstance(CTavrolinApp::ProjectArgument(QApplication::arguments()));
    if (!app.MainFrame())
        return app.ExitInstance(0);
    return app.ExitInstance(QApplication::exec());
}
