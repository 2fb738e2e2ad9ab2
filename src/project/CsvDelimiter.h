// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// Finds the delimiter of a spreadsheet CSV file from its header, the first record: the most
// frequent of comma, semicolon and tab outside double quotes. A tie goes to the first of them
// in that order, so a header without any gives a comma.
class CCsvDelimiterDetector {
public:
    // Takes the next bytes of the file; true once the header has ended.
    bool Feed(std::string_view bytes);
    char Delimiter() const;

private:
    int Commas = 0, Semicolons = 0, Tabs = 0;
    bool Begun = false;
    bool Quoted = false;
    bool Ended = false;
};
