// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>

// The pictures the views draw: record status icons (14 x 14) and the wizard pages'
// pictures (150 x 185), from the program's resources.
inline constexpr int kStatusIconSize = 14;
inline constexpr int kWizardPictureWidth = 150;
inline constexpr int kWizardPictureHeight = 185;

// The icon of a record status; a neutral "?" square for a status without one.
const QPixmap& StatusIcon(int status);
// Picture 128 to 131; an empty grey picture for any other id.
const QPixmap& WizardPicture(int pictureId);
