// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BusyTaskDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CBusyTaskDlg::CBusyTaskDlg(QWidget* parent, const QString& text)
    : QDialog(parent), Cancel(new QPushButton(tr("Cancel"), this)) {
    setObjectName(QStringLiteral("BusyTaskDialog"));
    setWindowTitle(QStringLiteral("Tavrolin"));
    setWindowModality(Qt::ApplicationModal);
    auto* label = new QLabel(text, this);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);  // how far it is, nobody knows
    bar->setTextVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addLayout(buttons);
    Cancel->setDefault(true);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}
