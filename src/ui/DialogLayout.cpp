// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DialogLayout.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

namespace {
const char kControlIdProperty[] = "controlId";
}

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    BaseX = std::max(1, (alphabet / 26 + 1) / 2);
    BaseY = std::max(1, metrics.height());
}

QFont DialogFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    return font;
}

void PlaceControl(QWidget* control, const QRect& rect) {
    QRect placed = rect;
    if (auto* label = qobject_cast<QLabel*>(control); label && label->wordWrap()) {
        placed.setHeight(std::max(placed.height(), label->heightForWidth(placed.width())));
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        // The style's minimum button width would push neighbouring buttons into each other;
        // only the text has to fit.
        const QFontMetrics metrics(button->font());
        QString text = button->text();
        text.remove(QChar(u'&'));
        placed.setWidth(std::max(placed.width(), metrics.horizontalAdvance(text) + 14));
        placed.setHeight(std::max(placed.height(), metrics.height() + 8));
    } else if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control)) {
        const QSize hint = control->sizeHint();
        placed.setWidth(std::max(placed.width(), hint.width()));
        placed.setHeight(std::max(placed.height(), hint.height()));
    } else {
        placed.setHeight(std::max(placed.height(), control->sizeHint().height()));
    }
    control->setGeometry(placed);
}

void SetControlId(QWidget* control, int id) {
    control->setProperty(kControlIdProperty, id);
}

int ControlId(const QWidget* control) {
    const QVariant id = control->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

QWidget* FindControl(const QWidget* dialog, int id) {
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

void SetTabOrder(const std::vector<QWidget*>& controls) {
    for (std::size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

void FitDialogToControls(QWidget* dialog, QSize minimum) {
    QRect bounds(QPoint(0, 0), minimum);
    const int margin = 6;
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        bounds = bounds.united(child->geometry().adjusted(0, 0, margin, margin));
    }
    dialog->setFixedSize(bounds.size());
}
