// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;

// Every dialog and message box gets a light grey background and black text.
void ApplyGreyDialogs(QApplication& application);
