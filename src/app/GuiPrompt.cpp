// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GuiPrompt.h"

#include <QApplication>
#include <QCursor>
#include <QString>

#include "app/CoreTexts.h"
#include "ui/GuiServices.h"

MessageAnswer CGuiPrompt::ShowMessage(const CCoreText& text, MessageStyle style) {
    return Gui().MessageBox(Parent, TranslateCoreText(text), style);
}

void CGuiPrompt::BeginBusy() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CGuiPrompt::EndBusy() {
    QApplication::restoreOverrideCursor();
}
