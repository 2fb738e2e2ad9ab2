// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GuiPrompt.h"

#include <QApplication>
#include <QCursor>
#include <QString>
#include <QWidget>

#include "app/CoreTexts.h"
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
