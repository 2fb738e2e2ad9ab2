// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "project/ListSource.h"

// Spreadsheet CSV lists (ListTypeCsv): the first record names the fields, every further record
// is one entry of the list, read again by its offset whenever it is needed. delimiter 0 finds
// the delimiter from the header; the load says which one it used. encoding as CListSpec has it.
CListLoad LoadCsvList(const std::string& path, char delimiter, bool namesOnly,
                      std::optional<TextEncoding> encoding = std::nullopt);

// "comma", "semicolon" or "tab" for the project file; "" for any other delimiter.
std::string CsvDelimiterName(char delimiter);
// The delimiter of such a name, or 0.
char CsvDelimiterFromName(const std::string& name);
