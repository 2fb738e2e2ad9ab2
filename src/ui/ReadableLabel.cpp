// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ReadableLabel.h"

#include "ui/ReadableLabelAccessible.h"

CReadableLabel::CReadableLabel(QWidget* parent) : QLabel(parent) {
    InstallReadableLabelAccessibility();
}

void CReadableLabel::setText(const QString& text, const QString& spoken) {
    const QString before = Spoken;
    Spoken = spoken.isEmpty() ? text : spoken;
    QLabel::setText(text);
    if (Spoken == before)
        return;
    // The description follows the text for readers that watch it.
    setAccessibleDescription(Spoken);
    NotifyReadableLabelChanged(this, before);
}
