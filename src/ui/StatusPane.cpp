// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatusPane.h"

CStatusPane::CStatusPane(const QString& text, QWidget* parent) : QLabel(parent) {
    setText(text);
}

void CStatusPane::setText(const QString& text) {
    if (text == QLabel::text())
        return;
    QLabel::setText(text);
    // The description change is the event the AT-SPI bridge passes on as a property change,
    // which screen readers speak for a focused or watched object.
    setAccessibleDescription(text);
}
