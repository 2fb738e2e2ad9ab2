// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GuiPrompt.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <thread>

#include "app/BusyTaskDlg.h"
#include "ui/CoreTexts.h"
#include "ui/GuiServices.h"
#include "ui/GuiThread.h"

// A send run asks from its own thread: the box shows on the window's, and the run waits for
// the answer.
QObject* CGuiPrompt::Home() const {
    return Parent ? static_cast<QObject*>(Parent) : QCoreApplication::instance();
}

MessageAnswer CGuiPrompt::ShowMessage(const CCoreText& text, MessageStyle style) {
    return CallOnThreadOf(Home(), [this, &text, style] {
        return Gui().MessageBox(Parent, TranslateCoreText(text), style);
    });
}

void CGuiPrompt::BeginBusy() {
    PostToThreadOf(Home(), [] { QApplication::setOverrideCursor(Qt::WaitCursor); });
}

void CGuiPrompt::EndBusy() {
    PostToThreadOf(Home(), [] { QApplication::restoreOverrideCursor(); });
}

// Quick tasks show nothing: the dialog comes only after this.
constexpr std::chrono::milliseconds kShowTaskAfter{500};

void CGuiPrompt::RunCancellable(const CCoreText& text,
                                const std::function<void(const CCancelWait&)>& work) {
    if (!OnThreadOf(Home())) {
        IUserPrompt::RunCancellable(text, work);
        return;
    }
    CCancelToken token;
    const CCancelWait cancel(&token);
    CBusyTaskDlg dialog(Parent, TranslateCoreText(text));
    QObject::connect(&dialog, &QDialog::rejected, &dialog, [&token] { token.Cancel(); });
    QTimer showLater;
    showLater.setSingleShot(true);
    QObject::connect(&showLater, &QTimer::timeout, &dialog, [&dialog] { dialog.show(); });
    showLater.start(kShowTaskAfter);
    QEventLoop loop;
    bool finished = false;  // on this thread only
    std::thread worker([&] {
        work(cancel);
        PostCall(&loop, [&] {
            finished = true;
            loop.quit();
        });
    });
    // The window paints and its timers fire meanwhile; the dialog keeps its input away.
    while (!finished)
        loop.exec();
    worker.join();
}
