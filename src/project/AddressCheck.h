#pragma once

#include <string>
#include <string_view>

// The send run's test of an e-mail address: at least 5 characters, an ASCII letter or digit
// first, no space anywhere, and at least one '@' and one '.' somewhere, in any order.
bool IsValidAddress(const std::string& address);

// True when text holds a CR, LF or NUL: such a value must never go into an SMTP command or a
// mail header, where it would end the line early.
bool HoldsLineBreakOrNul(std::string_view text);
