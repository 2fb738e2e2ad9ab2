// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// The one rule for a value that goes into a mail header or an SMTP command line: a CR or LF
// would end the line early and start another ("Subject: hi\r\nBcc: all@x"), a NUL cuts it
// short wherever C strings carry it. Every such value is tested with these, and a merged
// header text blanks exactly these bytes.
inline bool IsLineBreakOrNul(char c) {
    return c == '\r' || c == '\n' || c == '\0';
}

// True when text holds a byte IsLineBreakOrNul refuses: it must not stand in a header line or
// a command.
bool HoldsLineBreakOrNul(std::string_view text);
