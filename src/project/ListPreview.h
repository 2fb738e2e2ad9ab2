// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/TextEncoding.h"
#include "project/ListSource.h"

// The first records of a list as the chosen settings read it, for the wizard to show before
// the project is made.
struct CListPreview {
    bool Read = false;
    std::string Error;  // why it cannot be read, when not Read
    std::vector<std::string> FieldNames;
    std::vector<std::vector<std::string>> Records;  // the first ones, values in UTF-8
    int RecordCount = 0;
    TextEncoding Encoding = TextEncoding::Utf8;  // a list file's, as it was read
    // Comma-delimited text chosen for a file that a spreadsheet's CSV reading counts otherwise
    // (quoted commas and line breaks): CsvDiffers, with that reading's counts.
    bool CsvDiffers = false;
    int CsvRecordCount = 0;
    int CsvFieldCount = 0;
};

// Reads where (a list file or a file DSN) and keeps its first maxRecords records.
CListPreview ReadListPreview(const CListSpec& where, int maxRecords);
