// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Gives the program's own top-level windows a role a screen reader announces: the Preview
// and Help windows are plain widgets, which would otherwise be read as an unnamed filler.
void InstallWindowAccessibility();
