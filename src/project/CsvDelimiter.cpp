// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CsvDelimiter.h"

// Counts the unquoted candidates up to the first unquoted line end after the header has begun. Its
// state lasts between calls, so blocks may be cut anywhere.
bool CCsvDelimiterDetector::Feed(std::string_view bytes) {
    for (const char c : bytes) {
        if (Ended)
            break;
        if (c == '"') {
            // A doubled quote inside a quoted value flips this twice and so changes nothing.
            Quoted = !Quoted;
        } else if (!Quoted) {
            if (c == '\n' || c == '\r') {
                // Line ends before the header belong to no record.
                Ended = Begun;
                continue;
            }
            Commas += c == ',';
            Semicolons += c == ';';
            Tabs += c == '\t';
        }
        Begun = true;
    }
    return Ended;
}

char CCsvDelimiterDetector::Delimiter() const {
    if (Semicolons > Commas && Semicolons >= Tabs)
        return ';';
    if (Tabs > Commas && Tabs > Semicolons)
        return '\t';
    return ',';
}
