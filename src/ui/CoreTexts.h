// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "platform/CoreText.h"

// The core knows no Qt and words nothing itself: its texts come as ids with arguments and
// are put in the program's language here, on their way to the window. Plain texts (a
// server's reply, a path) are shown as they came.
QString TranslateCoreText(const CCoreText& text);

// The wording of id that the translations are keyed by; null for an id the table lacks.
const char* CoreTextSource(TextId id);
