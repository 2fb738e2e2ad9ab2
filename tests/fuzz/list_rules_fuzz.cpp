// SPDX-License-Identifier: GPL-3.0-or-later
// The tab and comma rules that cut a list line into values: no value keeps its separator, and
// the values written back in the form each rule reads (every value in quotes) read the same.
#include <algorithm>

#include "FuzzSupport.h"
#include "project/ListRules.h"

namespace {

std::string Quoted(const std::vector<std::string>& values, char separator) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += separator;
        line += '"' + values[i] + '"';
    }
    return line;
}

bool Holds(const std::vector<std::string>& values, char c) {
    return std::any_of(values.begin(), values.end(),
                       [c](const std::string& v) { return v.find(c) != std::string::npos; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string> tab = SplitTabLine(line);
    FUZZ_CHECK(tab.size() ==
               static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) + 1);
    FUZZ_CHECK(!Holds(tab, '\t'));
    FUZZ_CHECK(SplitTabLine(Quoted(tab, '\t')) == tab);
    FUZZ_CHECK(SplitListLine(line, ListTypeTab) == tab);

    for (const bool lineFeed : {true, false}) {
        const std::vector<std::string> comma = SplitCommaLine(line, lineFeed);
        // A quote either opens or closes a quoted stretch: it is never part of a value.
        FUZZ_CHECK(!Holds(comma, '"'));
        if (line.find('"') == std::string_view::npos)
            FUZZ_CHECK(!Holds(comma, ','));
        if (!comma.empty())
            FUZZ_CHECK(SplitCommaLine(Quoted(comma, ',')) == comma);
        FUZZ_CHECK(SplitListLine(line, ListTypeComma, lineFeed) == comma);
    }
    FUZZ_CHECK(SplitListLine(line, ListTypeCsv).empty());
    return 0;
}
