// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>

// The main window's pictures, from the program's resources.
// Image index of the toolbar strip (page, folder, diskette, brackets, clip, two envelopes),
// with a picture twice as fine for HiDPI screens.
QIcon ToolbarImage(int index);
// The program's icon, in the sizes icon themes use.
inline constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
QIcon ProgramIcon();
// The start-up picture, 440 x 169.
QPixmap SplashPicture();
