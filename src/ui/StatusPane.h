// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A pane of the status bar. Its accessible name says which pane it is ("Prompt", "Status");
// the text it shows is its accessible description, and each change of the text is announced,
// so a screen reader follows a send run ("Sending 2 of 3", "Paused", "Complete").
class CStatusPane : public QLabel {
    Q_OBJECT
public:
    CStatusPane(const QString& text, QWidget* parent);
    explicit CStatusPane(QWidget* parent) : CStatusPane(QString(), parent) {}

    // Hides QLabel::setText (not virtual): the panes are always set through this class.
    void setText(const QString& text);
};
