// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>

// The main window's pictures, from the program's resources.
// Image index of the toolbar strip (page, folder, diskette, brackets, clip, two envelopes).
QIcon ToolbarImage(int index);
// The program's icon.
QIcon ProgramIcon();
// The start-up picture, 440 x 169.
QPixmap SplashPicture();
