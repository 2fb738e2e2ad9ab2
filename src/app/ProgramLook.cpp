// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramLook.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <utility>

#include "ui/ViewColours.h"

namespace {

// Normal text needs 4.5:1 against its ground.
constexpr double kReadable = 4.5;

// The desktop's colour for text on ground if it is readable there, else black or white,
// whichever stands out more.
QColor ReadableOn(const QColor& ground, const QColor& wanted) {
    if (ContrastRatio(wanted, ground) >= kReadable)
        return wanted;
    const QColor black(0, 0, 0), white(255, 255, 255);
    return ContrastRatio(black, ground) >= ContrastRatio(white, ground) ? black : white;
}

}  // namespace

QPalette ProgramPalette(const QPalette& desktop) {
    // Every role of every group is set, so nothing is left to a later theme change halfway.
    QPalette palette;
    const auto from = [&](QPalette::ColorRole role) {
        return desktop.color(QPalette::Active, role);
    };
    const QColor face = from(QPalette::Button);
    const QColor window = from(QPalette::Window);
    const QColor base = from(QPalette::Base);
    const QColor text = ReadableOn(base, from(QPalette::Text));
    const QColor highlight = from(QPalette::Highlight);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText,
                         ReadableOn(window, from(QPalette::WindowText)));
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, from(QPalette::AlternateBase));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::ButtonText, ReadableOn(face, from(QPalette::ButtonText)));
        palette.setColor(group, QPalette::BrightText, from(QPalette::BrightText));
        palette.setColor(group, QPalette::Light, from(QPalette::Light));
        palette.setColor(group, QPalette::Midlight, from(QPalette::Midlight));
        palette.setColor(group, QPalette::Mid, from(QPalette::Mid));
        palette.setColor(group, QPalette::Dark, from(QPalette::Dark));
        palette.setColor(group, QPalette::Shadow, from(QPalette::Shadow));
        palette.setColor(group, QPalette::Highlight, highlight);
        palette.setColor(group, QPalette::HighlightedText,
                         ReadableOn(highlight, from(QPalette::HighlightedText)));
        palette.setColor(group, QPalette::ToolTipBase, from(QPalette::ToolTipBase));
        palette.setColor(group, QPalette::ToolTipText,
                         ReadableOn(from(QPalette::ToolTipBase), from(QPalette::ToolTipText)));
        palette.setColor(group, QPalette::PlaceholderText, from(QPalette::PlaceholderText));
        palette.setColor(group, QPalette::Link, ReadableOn(base, from(QPalette::Link)));
        palette.setColor(group, QPalette::LinkVisited,
                         ReadableOn(base, from(QPalette::LinkVisited)));
    }
    // Faint text as the record list's unselected rows have it: readable on the fields.
    const QColor faint = UnselectedRowText(palette);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::PlaceholderText, faint);
    // Disabled text faded towards its ground, still told apart from it.
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    for (auto [role, ground] :
         {std::pair{QPalette::WindowText, window}, std::pair{QPalette::Text, window},
          std::pair{QPalette::ButtonText, face}})
        palette.setColor(QPalette::Disabled, role,
                         BlendColour(palette.color(QPalette::Active, role), ground, 0.5));
    return palette;
}

void ApplyProgramLook(QApplication& application) {
    // Fusion draws every control from the palette, so no desktop style brings in colours
    // of its own beside those of the views.
    const QPalette desktop = QApplication::palette();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    application.setStyleSheet(QString());
    QApplication::setPalette(ProgramPalette(desktop));
}
