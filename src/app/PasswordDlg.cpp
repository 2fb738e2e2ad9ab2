// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PasswordDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CPasswordDlg::CPasswordDlg(const QString& user, const QString& server, QWidget* parent)
    : QDialog(parent), Edit(new QLineEdit(this)) {
    setWindowTitle("SMTP Password");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString("Password for %1 on %2:").arg(user, server), this));
    Edit->setEchoMode(QLineEdit::Password);
    layout->addWidget(Edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::string CPasswordDlg::Password() const {
    return Edit->text().toStdString();
}
