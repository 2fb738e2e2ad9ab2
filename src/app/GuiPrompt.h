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

private:
    QObject* Home() const;

    QWidget* Parent = nullptr;
};
