// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The longest line a mail may carry, its CR LF not counted.
inline constexpr std::size_t kMaxHeaderLineOctets = 998;

// name: value as a raw header value (" value\n", continuation lines starting with a blank),
// folded before blanks so that lines keep to 78 characters where they can.
std::string FoldAtBlanks(const std::string& name, const std::string& value);
// True when every line of "name: value" folded by FoldAtBlanks keeps to kMaxHeaderLineOctets.
bool FoldsWithinLineLimit(const std::string& name, const std::string& value);
