// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Result.h"

// How many records and fields a list file gives when read by one type's rule.
struct CListShape {
    int Records = 0;  // the records after the header line
    int Fields = 0;   // the names the header gives
};

// A file read both as comma-delimited text and as a spreadsheet's CSV. The two differ when a
// quoted value holds a line break (the comma rule makes a record of each line) or the file's
// delimiter is not a comma, which is when choosing comma-delimited text for it is worth a word.
struct CCommaCsvShapes {
    CListShape Comma;
    CListShape Csv;
    char CsvDelimiter = ',';  // the delimiter the CSV reading found: ',', ';' or '\t'
    // Why the file could not be read either way; a success when both readings worked.
    CResult Result;

    bool Differ() const {
        return Result.Ok() && (Comma.Records != Csv.Records || Comma.Fields != Csv.Fields);
    }
};

// Reads the list file at path both ways, in encoding (a TextEncodingFromName name, "" to find
// it from the file's bytes), as loading it as a list would.
CCommaCsvShapes CompareCommaAndCsvShapes(const std::string& path, const std::string& encoding = "");
