// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QPushButton;

// What the window shows while a task it waits for runs on a thread of its own: what the task
// does, a bar that says it is under way, and Cancel, which rejects the dialog.
class CBusyTaskDlg : public QDialog {
    Q_OBJECT

public:
    CBusyTaskDlg(QWidget* parent, const QString& text);
    QPushButton* CancelButton() const { return Cancel; }

private:
    QPushButton* Cancel;
};
