// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ReadableLabelAccessible.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <algorithm>

#include "ui/ReadableLabel.h"

// The part made here is handed to Qt's accessibility cache, which owns and deletes it.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
namespace {

class CReadableLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    CReadableLabelAccessible(CReadableLabel* label, QAccessible::Role role)
        : QAccessibleWidget(label, role) {}

    CReadableLabel* Label() const { return static_cast<CReadableLabel*>(widget()); }
    QString Shown() const { return Label()->SpokenText(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        // The description is the text too, for readers that ask for that.
        if (t == QAccessible::Description)
            return Shown();
        return QAccessibleWidget::text(t);
    }

    // QAccessibleTextInterface: the label's text, read only, with no selection or caret.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        const QString shown = Shown();
        startOffset = std::clamp(startOffset, 0, int(shown.size()));
        endOffset = std::clamp(endOffset, startOffset, int(shown.size()));
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Shown().size()); }
    QRect characterRect(int offset) const override {
        const QString shown = Shown();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics(Label()->font());
        const QRect inside = Label()->contentsRect();
        const int left = inside.left() + metrics.horizontalAdvance(shown.left(offset));
        const QRect local(left, inside.top(), metrics.horizontalAdvance(shown.at(offset)),
                          inside.height());
        return QRect(Label()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        for (int offset = 0; offset < characterCount(); ++offset)
            if (characterRect(offset).contains(point))
                return offset;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    // Asked with the object's own class first, then with each class up its chain.
    auto* label = qobject_cast<CReadableLabel*>(object);
    if (!label)
        return nullptr;
    if (className == QLatin1String("CStatusPane"))
        return new CReadableLabelAccessible(label, QAccessible::StatusBar);
    if (className == QLatin1String("CReadableLabel"))
        return new CReadableLabelAccessible(label, QAccessible::StaticText);
    return nullptr;
}

}  // namespace

void InstallReadableLabelAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void NotifyReadableLabelChanged(CReadableLabel* label, const QString& before) {
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent event(label, 0, before, label->SpokenText());
    QAccessible::updateAccessibility(&event);
}

// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
