// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ValueLimit.h"

// Splits one spreadsheet CSV record into its values as ParseCsvRecord does (CsvRecord.h), from
// bytes given piece by piece, keeping at most kept bytes of each value (AppendKept), so a
// record of any length is read in memory bounded by its number of values.
class CCsvRecordStream {
public:
    explicit CCsvRecordStream(char delimiter, std::size_t kept = kKeptValueBytes)
        : Delimiter(delimiter), Kept(kept) {}

    // Takes the next bytes of the record; false once the record has ended (the bytes after its
    // end are not looked at).
    bool Feed(std::string_view bytes);
    // The record's values, as the end of the bytes leaves them.
    std::vector<std::string> Finish();

private:
    enum State { RowNotBegun, FieldNotBegun, FieldBegun, QuoteInQuoted, Ended };

    void Append(char c);
    void EndValue();

    char Delimiter;
    std::size_t Kept;
    State Now = RowNotBegun;
    bool Quoted = false;
    bool HeldReturn = false;  // a carriage return that a line feed may follow
    std::string Value;
    std::vector<std::string> Values;
};
