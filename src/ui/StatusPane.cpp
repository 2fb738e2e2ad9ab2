// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatusPane.h"

CStatusPane::CStatusPane(const QString& text, QWidget* parent) : CReadableLabel(parent) {
    setText(text);
}
