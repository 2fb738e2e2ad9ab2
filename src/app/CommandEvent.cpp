// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandEvent.h"

#include <QCoreApplication>

QEvent::Type CCommandEvent::Type() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostCommand(QObject* receiver, int id) {
    QCoreApplication::postEvent(receiver, new CCommandEvent(id));
}
