// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;
class CReadableLabel;

// Screen readers see a CReadableLabel as a label (a CStatusPane as a status bar) whose text,
// read through the text interface, is the label's spoken text.
void InstallReadableLabelAccessibility();

// Tells screen readers the label's text went from before to its current text: a text change,
// which the AT-SPI bridge passes on as the removal and insertion screen readers speak.
void NotifyReadableLabelChanged(CReadableLabel* label, const QString& before);
