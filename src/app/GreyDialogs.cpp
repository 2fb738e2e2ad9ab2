// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GreyDialogs.h"

#include <QApplication>

void ApplyGreyDialogs(QApplication& application) {
    application.setStyleSheet(
        "QDialog, QMessageBox { background-color: rgb(192, 192, 192); color: black; }"
        "QDialog QLabel, QDialog QCheckBox, QDialog QRadioButton, QDialog QGroupBox,"
        "QMessageBox QLabel { color: black; }");
}
