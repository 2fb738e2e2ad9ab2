// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

// Dialog 100, "About Tavrolin": the icon, the name and the version.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(const QIcon& icon, QWidget* parent = nullptr);
};
