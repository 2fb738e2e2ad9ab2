// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QTextBrowser;

// The program's help pages (HTML in the help folder) in a window of their own.
class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* owner);
    // Shows the contents page; false when the help pages cannot be found.
    bool ShowContents();
    QTextBrowser* Browser() const { return Pages; }

private:
    QTextBrowser* Pages;
};

// Opens (or raises) the help window owned by owner at its contents page. False: no help.
bool ShowHelpWindow(QWidget* owner);
// The help window of owner, nullptr when it was never opened.
CHelpWindow* FindHelpWindow(const QWidget* owner);
