#include "ui/AppFonts.h"

namespace {

QFont MakeFont(QFont::StyleHint hint, const char* family, int pixelSize, int weight) {
    QFont font(family);
    font.setStyleHint(hint);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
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
