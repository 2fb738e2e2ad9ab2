// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RecordStatusText.h"

#include <QCoreApplication>

#include "project/RecordStatus.h"

QString RecordStatusText(int status) {
    switch (status) {
        case StatusNone:
            return QCoreApplication::translate("RecordStatus", "Not sent");
        case StatusSent:
            return QCoreApplication::translate("RecordStatus", "Sent");
        case StatusBadAddress:
            return QCoreApplication::translate("RecordStatus", "Bad address");
        case StatusPaused:
            return QCoreApplication::translate("RecordStatus", "Paused");
        default:
            return QCoreApplication::translate("RecordStatus", "Unknown status");
    }
}
