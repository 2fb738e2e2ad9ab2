// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The list type a file's name implies: a spreadsheet's CSV for ".csv", an ODBC file DSN for
// ".dsn", tab-delimited text for ".txt" and ".tsv" (letters in any case); ListTypeNone for any
// other name. What a user chose always wins over it.
int ListTypeFromFileName(const std::string& path);
