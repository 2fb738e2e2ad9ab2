// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ValueLimit.h"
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

// Cuts a line given piece by piece (without its line end) into values by the rule of a list
// type, as SplitListLine does, keeping at most kept bytes of each value (AppendKept): a line of
// any length is read in memory bounded by its number of values.
class CListLineSplitter {
public:
    explicit CListLineSplitter(int listType, std::size_t kept = kKeptValueBytes)
        : Type(listType), Kept(kept) {}

    void Feed(std::string_view piece);
    std::vector<std::string> Finish(bool endedByLineFeed = true);

private:
    void FeedTab(std::string_view piece);
    void FeedComma(std::string_view piece);
    void EndTabValue();
    void Store();

    int Type;
    std::size_t Kept;
    std::string Current;
    std::vector<std::string> Values;
    // Tab rule: at a value's first byte; more bytes than kept came.
    bool ValueStart = true;
    bool Overflow = false;
    // Comma rule: inside a quoted stretch; the next byte is skipped.
    bool Quoted = false;
    bool SkipNext = false;
};

inline constexpr std::size_t kKeepAllValue = std::numeric_limits<std::size_t>::max();
