// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

// Asks for the SMTP password when a run starts and none is stored.
class CPasswordDlg : public QDialog {
    Q_OBJECT
public:
    CPasswordDlg(const QString& user, const QString& server, QWidget* parent = nullptr);
    std::string Password() const;
    QLineEdit* PasswordEdit() const { return Edit; }

private:
    QLineEdit* Edit;
};
