// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/MainWindow.h"

#include <string>

void IMainWindow::ShowSelectedCount(long count) {
    SetStatusText(CCoreText(TextId::SelectedCount, count));
}
