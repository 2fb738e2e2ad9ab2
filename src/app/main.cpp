// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <iostream>

#include "app/CommandLine.h"
#include "app/TavrolinApp.h"
#include "app/Translations.h"

int main(int argc, char** argv) {
    // Answered before Qt starts, so they need no display.
    const CCommandLine commandLine = ParseCommandLine(argc, argv);
    if (commandLine.Request != CCommandLine::Action::Run) {
        std::cout << (commandLine.Request == CCommandLine::Action::PrintHelp ? CommandLineHelp()
                                                                             : CommandLineVersion())
                  << std::flush;
        return std::cout ? 0 : 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName("Tavrolin");
    // The Wayland app id, and the name docks match the window to its desktop entry by; on X11
    // the window's class is the application name, which the entry's StartupWMClass names.
    QGuiApplication::setDesktopFileName(QStringLiteral(TAVROLIN_APP_ID));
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
