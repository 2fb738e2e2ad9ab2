// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether the named file can be opened for reading (opened and closed again at once).
bool CanOpenForReading(const QString& path);
