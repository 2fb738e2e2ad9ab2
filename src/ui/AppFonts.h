// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The three fonts the application creates at start-up and every window borrows.
struct CAppFonts {
    QFont ListFont;     // sans-serif, 14 px, normal
    QFont LabelFont;    // sans-serif, 15 px, bold
    QFont MessageFont;  // monospace, 15 px, normal
};

// The three fonts as the application creates them at start-up.
CAppFonts CreateStandardFonts();

const CAppFonts& AppFonts();
void SetAppFonts(const CAppFonts& fonts);
