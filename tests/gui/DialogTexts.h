// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

// The texts a dialog shows, its title first, in the order of its controls: buttons, labels,
// group titles, fields' placeholders and every control's tooltip.
inline QStringList VisibleTexts(QDialog& dialog) {
    QStringList texts{dialog.windowTitle()};
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&dialog))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            texts << button->text();
        else if (auto* label = qobject_cast<QLabel*>(control))
            texts << label->text();
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            texts << group->title();
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            texts << edit->placeholderText();
        texts << control->toolTip();
    }
    return texts;
}
