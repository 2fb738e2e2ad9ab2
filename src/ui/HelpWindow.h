// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QTextBrowser;
class CHelpBrowser;

// The program's help pages (HTML in the help folder) in a window of their own. The English
// pages lie in the help folder itself, those of another language in a subfolder named by its
// code ("de").
class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* owner);
    // Shows the contents page in language ("de"; empty for English): each page from that
    // language's folder, the English one where it has none. False when the help pages of folder
    // (the installed ones by default) cannot be found.
    bool ShowContents(const QString& language);
    bool ShowContents(const QString& language, const QString& folder);
    QTextBrowser* Browser() const;

protected:
    // Esc closes the window, as it does a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    CHelpBrowser* Pages;
};

// Opens (or raises) the help window owned by owner at its contents page in language. False:
// no help.
bool ShowHelpWindow(QWidget* owner, const QString& language);
// The help window of owner, nullptr when it was never opened.
CHelpWindow* FindHelpWindow(const QWidget* owner);
