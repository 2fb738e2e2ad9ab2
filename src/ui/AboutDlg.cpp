// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AboutDlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "ui/DialogLayout.h"

CAboutDlg::CAboutDlg(const QIcon& icon, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About Tavrolin"));
    setFont(DialogFont());
    const CDialogUnits du(font());

    auto* picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(32, 32));
    PlaceControl(picture, du.Rect(11, 17, 20, 20));
    auto* name = new QLabel("Tavrolin", this);
    PlaceControl(name, du.Rect(40, 10, 119, 8));
    auto* version = new QLabel(
        tr("Version %1").arg(QStringLiteral(TAVROLIN_VERSION).section(QChar(u'.'), 0, 1)), this);
    PlaceControl(version, du.Rect(40, 25, 119, 8));
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    SetControlId(ok, 1);
    PlaceControl(ok, du.Rect(176, 6, 32, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    FitDialogToControls(this, QSize(du.X(217), du.Y(55)));
}
