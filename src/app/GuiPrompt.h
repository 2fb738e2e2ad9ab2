// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/UserInterface.h"

class QObject;
class QWidget;

// The core's questions as grey message boxes over the main window, and the busy cursor, on
// the window's thread whichever thread asks.
class CGuiPrompt : public IUserPrompt {
public:
    void SetParentWindow(QWidget* parent) { Parent = parent; }
    MessageAnswer ShowMessage(const CCoreText& text, MessageStyle style) override;
    void BeginBusy() override;
    void EndBusy() override;
    // On the window's thread: work runs on a thread of its own while the window goes on; a
    // dialog with Cancel shows when it takes more than a moment. From another thread: at once.
    void RunCancellable(const CCoreText& text,
                        const std::function<void(const CCancelWait&)>& work) override;

private:
    QObject* Home() const;

    QWidget* Parent = nullptr;
};
