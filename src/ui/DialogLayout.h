// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>
#include <vector>

// Places dialog controls by dialog units: a horizontal unit is a quarter of the dialog
// font's average character width, a vertical unit an eighth of its height.
class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);
    int X(int units) const { return units * BaseX / 4; }
    int Y(int units) const { return units * BaseY / 8; }
    QRect Rect(int x, int y, int width, int height) const {
        return QRect(X(x), Y(y), X(width), Y(height));
    }

private:
    int BaseX = 6;
    int BaseY = 13;
};

// The font the program's dialogs are laid out in.
QFont DialogFont();

// Puts a control at its place and makes it big enough to show its whole text.
void PlaceControl(QWidget* control, const QRect& rect);

// Dialog control ids, kept as a property so tests and callers can find controls by number.
void SetControlId(QWidget* control, int id);
int ControlId(const QWidget* control);
QWidget* FindControl(const QWidget* dialog, int id);
template <class T>
T* FindControlAs(const QWidget* dialog, int id) {
    return qobject_cast<T*>(FindControl(dialog, id));
}

// Tab moves through controls in the order given: the order they are laid out in, which
// is not always the order they were made in.
void SetTabOrder(const std::vector<QWidget*>& controls);

// Grows a dialog so every child fits, keeping at least the given size.
void FitDialogToControls(QWidget* dialog, QSize minimum);
