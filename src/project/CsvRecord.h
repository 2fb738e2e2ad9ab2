// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits one spreadsheet CSV record into its values, with libcsv: values are separated by
// delimiter; a value in double quotes may hold delimiters, line breaks and doubled quotes
// (RFC 4180); spaces are part of a value; a stray quote is kept as text rather than refused.
// bytes begins at the record's first byte and may run on past its end, which is ignored. A
// record cut off by the end of bytes (a quote never closed) keeps what it holds. Line breaks
// inside a value come out as a line feed, however the file ends its lines.
std::vector<std::string> ParseCsvRecord(std::string_view bytes, char delimiter);
