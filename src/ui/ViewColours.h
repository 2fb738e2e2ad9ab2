// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// The colours the views paint their strips, separators and text with.
inline const QColor kLightGrey(192, 192, 192);
inline const QColor kDarkGrey(128, 128, 128);
inline const QColor kWhite(255, 255, 255);
inline const QColor kBlack(0, 0, 0);
// Text of unselected records: plainly lighter than the black of selected ones, yet readable
// on white (contrast 4.95:1, above the 4.5:1 that normal text needs).
inline const QColor kUnselectedText(112, 112, 112);
