// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// The colours the views paint their strips, separators and text with.
inline const QColor kLightGrey(192, 192, 192);
inline const QColor kDarkGrey(128, 128, 128);
inline const QColor kWhite(255, 255, 255);
inline const QColor kBlack(0, 0, 0);
