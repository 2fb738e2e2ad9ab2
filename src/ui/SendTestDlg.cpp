// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SendTestDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/DialogLayout.h"

CSendTestDlg::CSendTestDlg(const std::string& address, int record, int recordCount, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Send Test"));
    setFont(DialogFont());
    setAccessibleName(tr("Send Test"));

    auto* note = new QLabel(
        tr("The mail of the record goes to this address only: no Cc or Bcc recipient gets "
           "it, and no status changes."),
        this);
    note->setWordWrap(true);
    AddressField = new QLineEdit(QString::fromStdString(address), this);
    AddressField->setAccessibleName(tr("Address the test mail goes to"));
    RecordField = new QSpinBox(this);
    RecordField->setRange(1, std::max(1, recordCount));
    RecordField->setValue(std::clamp(record + 1, 1, std::max(1, recordCount)));
    RecordField->setAccessibleName(tr("Record whose mail is sent"));

    auto* form = new QFormLayout;
    form->addRow(tr("&To:"), AddressField);
    form->addRow(tr("&Record:"), RecordField);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Send"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(tr("Send the test mail"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(buttons);
    AddressField->setFocus();
}

std::string CSendTestDlg::Address() const {
    return AddressField->text().trimmed().toStdString();
}

int CSendTestDlg::Record() const {
    return RecordField->value() - 1;
}
