// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "project/RecordStatus.h"

// The two ways a list line is cut into values. Both take the line without its line end and
// keep every value. endedByLineFeed tells whether a line feed ended the line;
// only the comma rule depends on it (the file's last line may lack one).

// Tab-delimited: the stretches between tabs, each with one leading and one trailing double
// quote removed.
std::vector<std::string> SplitTabLine(std::string_view line);

// Comma-delimited: commas separate values; a double quote opens a quoted stretch that runs
// to the next double quote, which ends the value, and the character after it is skipped.
std::vector<std::string> SplitCommaLine(std::string_view line, bool endedByLineFeed = true);

// The rule of a list type (ListTypeTab, ListTypeComma); no values for any other type.
std::vector<std::string> SplitListLine(std::string_view line, int listType,
                                       bool endedByLineFeed = true);
