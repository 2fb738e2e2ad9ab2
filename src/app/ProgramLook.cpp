// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramLook.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

const QColor kFace(192, 192, 192);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kShade(128, 128, 128);

}  // namespace

QPalette ProgramPalette() {
    // Every role of every group is set, so a theme change on the desktop leaves none of them
    // to the desktop's palette.
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, kFace);
        palette.setColor(group, QPalette::WindowText, kBlack);
        palette.setColor(group, QPalette::Base, kWhite);
        palette.setColor(group, QPalette::AlternateBase, QColor(236, 236, 236));
        palette.setColor(group, QPalette::Text, kBlack);
        palette.setColor(group, QPalette::Button, kFace);
        palette.setColor(group, QPalette::ButtonText, kBlack);
        palette.setColor(group, QPalette::BrightText, kWhite);
        palette.setColor(group, QPalette::Light, kWhite);
        palette.setColor(group, QPalette::Midlight, QColor(223, 223, 223));
        palette.setColor(group, QPalette::Mid, QColor(160, 160, 160));
        palette.setColor(group, QPalette::Dark, kShade);
        palette.setColor(group, QPalette::Shadow, kBlack);
        palette.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
        palette.setColor(group, QPalette::HighlightedText, kWhite);
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        palette.setColor(group, QPalette::ToolTipText, kBlack);
        palette.setColor(group, QPalette::PlaceholderText, QColor(96, 96, 96));
        palette.setColor(group, QPalette::Link, QColor(0, 0, 192));
        palette.setColor(group, QPalette::LinkVisited, QColor(96, 0, 128));
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, kFace);
    palette.setColor(QPalette::Disabled, QPalette::Base, kFace);
    palette.setColor(QPalette::Disabled, QPalette::Button, kFace);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, kShade);
    palette.setColor(QPalette::Disabled, QPalette::Light, kWhite);
    return palette;
}

void ApplyProgramLook(QApplication& application) {
    // Fusion draws every control from the palette, so no desktop style brings in colours
    // of its own that the fixed ones would clash with.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    application.setStyleSheet(QString());
    QApplication::setPalette(ProgramPalette());
}
