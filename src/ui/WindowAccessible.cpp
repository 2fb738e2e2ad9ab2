// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowAccessible.h"

#include <QAccessibleWidget>
#include <QWidget>
#include <cstring>

namespace {

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Only the window itself: the factory is asked again for each class up its chain.
    if (className == QLatin1String("CPreviewWnd") &&
        std::strcmp(object->metaObject()->className(), "CPreviewWnd") == 0)
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    if (className == QLatin1String("CHelpWindow") &&
        std::strcmp(object->metaObject()->className(), "CHelpWindow") == 0)
        return new QAccessibleWidget(widget, QAccessible::Document);
    return nullptr;
}

}  // namespace

void InstallWindowAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}
