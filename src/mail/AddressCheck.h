#pragma once

#include <string>

// The send run's test of an e-mail address: at least 5 characters, an ASCII letter or digit
// first, no space anywhere, and at least one '@' and one '.' somewhere, in any order.
bool IsValidAddress(const std::string& address);
