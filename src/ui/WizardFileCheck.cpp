// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WizardFileCheck.h"

#include <QFile>
#include <QFileInfo>

bool CanOpenForReading(const QString& path) {
    if (path.isEmpty())
        return false;
    // A folder opens for reading on Linux but is no file to read a message or list from.
    if (QFileInfo(path).isDir())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    return true;
}
