// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GuiBlockingHook.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

#include "app/CommandEvent.h"
#include "platform/BlockingHook.h"
#include "ui/CommandIds.h"
#include "ui/GuiServices.h"

CGuiBlockingHook::CGuiBlockingHook(QWidget* mainWindow, CRunControl& control)
    : MainWindow(mainWindow), Control(control) {
    PreviousHook = SetBlockingHook([this] { return Poll(); });
}

CGuiBlockingHook::~CGuiBlockingHook() {
    SetBlockingHook(std::move(PreviousHook));
}

bool CGuiBlockingHook::Poll() {
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(this);
    return false;
}

bool CGuiBlockingHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == CCommandEvent::Type()) {
        // The menu's Pause is the toolbar's: it cancels the call and asks the run to stop.
        if (static_cast<CCommandEvent*>(event)->Id == ID_MESSAGE_PAUSE)
            Control.Pause();
        else
            Gui().Beep();
        return true;
    }
    // Keys stay keys while a call blocks: no shortcut turns into a command, and no key
    // (Esc closing a menu, say) touches the run. Menu-bar mnemonics still open their
    // menus, whose commands then beep like any other, except Pause.
    if (event->type() == QEvent::Shortcut && qobject_cast<QAction*>(watched))
        return true;
    if (event->type() == QEvent::Close && watched == MainWindow) {
        Gui().Beep();
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
