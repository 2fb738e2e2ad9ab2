// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AppFonts.h"

#include <QFontMetrics>

namespace {

// The heights are character-cell heights (ascent plus descent), as the classic font
// request meant them; Qt's pixel size is the smaller em height. Take the largest pixel
// size whose cell still fits, so rows and strips sized for the cell do not clip.
QFont MakeFont(QFont::StyleHint hint, const char* family, int cellHeight, int weight) {
    QFont font(family);
    font.setStyleHint(hint);
    font.setWeight(static_cast<QFont::Weight>(weight));
    int pixelSize = cellHeight;
    for (; pixelSize > 6; --pixelSize) {
        font.setPixelSize(pixelSize);
        if (QFontMetrics(font).height() <= cellHeight) break;
    }
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

CAppFonts CreateStandardFonts() {
    CAppFonts fonts;
    fonts.ListFont = MakeFont(QFont::SansSerif, "DejaVu Sans", 14, 400);
    fonts.LabelFont = MakeFont(QFont::SansSerif, "DejaVu Sans", 15, 700);
    fonts.MessageFont = MakeFont(QFont::Monospace, "DejaVu Sans Mono", 15, 400);
    return fonts;
}

namespace {

// Built on first use: a QFont needs the application object to exist.
CAppFonts& Fonts() {
    static CAppFonts fonts = CreateStandardFonts();
    return fonts;
}

}  // namespace

const CAppFonts& AppFonts() {
    return Fonts();
}

void SetAppFonts(const CAppFonts& fonts) {
    Fonts() = fonts;
}
