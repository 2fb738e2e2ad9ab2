// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>

// The core speaks English and knows no Qt: its messages and status texts are translated
// here, on their way to the window. A text the table does not know is shown as it came.
QString TranslateCoreText(const std::string& text);
