// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ReadableLabel.h"

// A pane of the status bar, which screen readers see as a status bar. Its accessible name says
// which pane it is ("Prompt", "Status"); each change of its text is announced, so a screen
// reader follows a send run ("Sending 2 of 3", "Paused", "Complete").
class CStatusPane : public CReadableLabel {
    Q_OBJECT
public:
    CStatusPane(const QString& text, QWidget* parent);
    explicit CStatusPane(QWidget* parent) : CStatusPane(QString(), parent) {}
};
