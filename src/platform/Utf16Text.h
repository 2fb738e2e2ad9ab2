// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// UTF-16, as ODBC's wide calls take and give text (SQLWCHAR is 16 bits with unixODBC).
// Text that is not valid UTF-8 or UTF-16 gets U+FFFD in place of the faulty parts, so no text
// is refused.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Whether text is UTF-8 without a fault (a NUL counts as a character).
bool IsWellFormedUtf8(std::string_view text);
