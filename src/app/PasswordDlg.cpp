// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PasswordDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CPasswordDlg::CPasswordDlg(const QString& user, const QString& server, QWidget* parent)
    : QDialog(parent), Edit(new QLineEdit(this)) {
    setWindowTitle(tr("SMTP Password"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Password for %1 on %2:").arg(user, server), this);
    label->setBuddy(Edit);
    layout->addWidget(label);
    Edit->setEchoMode(QLineEdit::Password);
    Edit->setAccessibleName(tr("Password"));
    Edit->setAccessibleDescription(tr("The SMTP password for %1 on %2").arg(user, server));
    layout->addWidget(Edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::string CPasswordDlg::Password() const {
    return Edit->text().toStdString();
}
