// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The list type a file's name implies: a spreadsheet's CSV for ".csv", an ODBC file DSN for
// ".dsn", tab-delimited text for ".txt" and ".tsv" (letters in any case); ListTypeNone for any
// other name. What a user chose always wins over it.
int ListTypeFromFileName(const std::string& path);

// The list type of the file at path: ListTypeFromFileName's, except that a ".txt" or ".tsv"
// file in UTF-16 (after its byte-order mark) is a spreadsheet's "Unicode text", read as its
// CSV: tab-delimited, with values holding tabs, quotes or line breaks quoted as CSV quotes them.
int ListTypeFromFile(const std::string& path);
