// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ViewColours.h"

#include <algorithm>
#include <cmath>

namespace {

double Luminance(const QColor& colour) {
    auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// Readable text needs 4.5:1; a little more leaves room for anti-aliased strokes.
constexpr double kReadable = 4.6;
// Selected and unselected rows differ at least this much.
constexpr double kApart = 3.0;

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor BlendColour(const QColor& from, const QColor& towards, double share) {
    auto mix = [share](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), towards.redF())),
                            static_cast<float>(mix(from.greenF(), towards.greenF())),
                            static_cast<float>(mix(from.blueF(), towards.blueF())));
}

QColor StripFace(const QPalette& palette) {
    return palette.color(QPalette::Button);
}

QColor StripText(const QPalette& palette) {
    return palette.color(QPalette::ButtonText);
}

QColor StripLightEdge(const QPalette& palette) {
    return palette.color(QPalette::Light);
}

QColor StripDarkEdge(const QPalette& palette) {
    return palette.color(QPalette::Dark);
}

QColor RowBackground(const QPalette& palette) {
    return palette.color(QPalette::Base);
}

QColor RowGrid(const QPalette& palette) {
    return palette.color(QPalette::Button);
}

QColor SelectedRowText(const QPalette& palette) {
    // The strongest colour on the text's side of the ground, so the faint unselected rows
    // stay readable and still plainly apart from the selected ones.
    const QColor text = palette.color(QPalette::Text);
    const bool lightText = Luminance(text) > Luminance(RowBackground(palette));
    return lightText ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

QColor UnselectedRowText(const QPalette& palette) {
    const QColor text = SelectedRowText(palette);
    const QColor ground = RowBackground(palette);
    // The desktop's own faint text if it is readable on the rows, else the text colour
    // faded towards the ground as far as it stays readable.
    const QColor placeholder = palette.color(QPalette::PlaceholderText);
    if (ContrastRatio(placeholder, ground) >= kReadable &&
        ContrastRatio(placeholder, text) >= kApart)
        return placeholder;
    QColor faded = text;
    for (double share = 0.05; share < 1.0; share += 0.05) {
        const QColor next = BlendColour(text, ground, share);
        if (ContrastRatio(next, ground) < kReadable)
            break;
        faded = next;
    }
    return faded;
}

QColor WarningText(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor red(0x99, 0x00, 0x00);
    // Towards the window's text colour until it reads, keeping as much red as it can.
    const QColor text = palette.color(QPalette::WindowText);
    for (double share = 0.0; share < 1.0; share += 0.05) {
        const QColor warning = BlendColour(red, text, share);
        if (ContrastRatio(warning, window) >= 4.6)
            return warning;
    }
    return text;
}
