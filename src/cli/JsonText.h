// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// text as a JSON string literal, quotes included. Quotes, backslashes and control
// characters are escaped; valid UTF-8 passes through, and each byte that is not part of a
// valid UTF-8 sequence becomes \u00XX (the byte read as Latin-1).
std::string JsonString(const std::string& text);
// JsonString, appended to out.
void AppendJsonString(std::string& out, const std::string& text);
