// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Windows of the views filled with sample answers, for rendering pictures of them.
// The caller owns the returned window. page is 1 to 4; any other page gives nullptr.
QWidget* MakeWizardPageForPreview(int page);
QWidget* MakeListQueryDlgForPreview();
