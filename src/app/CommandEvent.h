// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>

class QObject;

// A menu or shortcut command on its way through the event queue. Toolbar buttons do not use
// it: they hand their command to the frame at once.
class CCommandEvent : public QEvent {
public:
    explicit CCommandEvent(int id) : QEvent(Type()), Id(id) {}
    static QEvent::Type Type();
    const int Id;
};

void PostCommand(QObject* receiver, int id);
