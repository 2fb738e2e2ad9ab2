// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/CoreText.h"
#include "platform/FileContent.h"

// Why a file could not be read, as a text of the program: the readers' own reasons by their
// ids, so the windows say them in their language.
CCoreText FileReadReason(FileReadError error);
// The same for a reason a reader gave as words (FileReadErrorText); any other words are the
// system's (strerror) and stay as they came.
CCoreText FileReadReason(const std::string& why);
