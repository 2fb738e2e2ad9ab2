// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "mail/RunControl.h"
#include "platform/BlockingHook.h"

class QWidget;

// While a socket call of the send run waits, keeps the window alive: painting, record
// clicks, keys, the toolbar and window state changes go through; a queued menu command is
// consumed with a beep, except Pause, which pauses the run as the toolbar's Pause does;
// shortcut keys run no command; closing the main window is refused with a beep.
// Installed for its lifetime.
class CGuiBlockingHook : public QObject {
public:
    // control: the run's, which the menu's Pause pauses.
    CGuiBlockingHook(QWidget* mainWindow, CRunControl& control);
    ~CGuiBlockingHook() override;
    CGuiBlockingHook(const CGuiBlockingHook&) = delete;
    CGuiBlockingHook& operator=(const CGuiBlockingHook&) = delete;

    // One round of the hook: processes what is queued now. Always false: cancelling goes
    // through CancelBlockingCall().
    bool Poll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MainWindow;
    CRunControl& Control;
    BlockingHookFunction PreviousHook;  // put back when this one goes
};
