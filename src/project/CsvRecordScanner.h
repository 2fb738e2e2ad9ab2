// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Finds where the records of a spreadsheet CSV text begin, without splitting them into
// values, so a list can be indexed by record offsets at about the speed of finding its lines.
// It follows the rules of the record parser (CsvRecord.h) exactly:
// - a record ends at a carriage return or line feed outside a quoted value; line ends right
//   after it (a CRLF, blank lines) belong to no record;
// - a double quote opens a quoted value only as the first byte of a value; inside one, a
//   double quote ends it unless it is followed by another one (an escaped quote) or by a byte
//   that is neither a delimiter nor a line end, in which case the value goes on quoted;
// - a double quote inside an unquoted value is an ordinary byte.
class CCsvRecordScanner {
public:
    explicit CCsvRecordScanner(char delimiter) : Delimiter(delimiter) {}

    // Scans the next size bytes of the text, which begin at offset base, and appends the
    // offset of every record that begins in them to starts while it holds fewer than limit.
    // False when a further record begins once starts is full; LimitOffset() is its offset.
    bool Feed(const char* data, std::size_t size, std::int64_t base,
              std::vector<std::int64_t>& starts, std::size_t limit);

    // Whether the text so far ends inside a quoted value (a quote that is never closed).
    bool InsideQuotes() const { return State == Quoted; }
    std::int64_t LimitOffset() const { return Limit; }

private:
    enum ScanState { RowNotBegun, FieldNotBegun, Unquoted, Quoted, QuoteInQuoted };

    char Delimiter;
    ScanState State = RowNotBegun;
    std::int64_t Limit = -1;
};
