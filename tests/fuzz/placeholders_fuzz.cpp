// SPDX-License-Identifier: GPL-3.0-or-later
// The merge: placeholders are found where they stand and nowhere else, so a record whose
// values are its own placeholders, or a text naming no field, merges to the text unchanged;
// a text naming a field loses it; the unknown names are each once in the text and name no
// field; the placeholders found are where the merge finds them. The input is the text, the field
// names and the values (one a line), cut by 0x1F.
#include <algorithm>
#include <set>

#include "FuzzSupport.h"
#include "message/PlaceholderScan.h"
#include "message/Placeholders.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t feed; (feed = text.find('\n', from)) != std::string::npos; from = feed + 1)
        lines.push_back(text.substr(from, feed - from));
    lines.push_back(text.substr(from));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts = SplitFuzzInput(data, size, 3);
    const std::string& text = parts[0];
    const std::vector<std::string> names = Lines(parts[1]);
    CRecordValues record;
    record.Values = Lines(parts[2]);

    ReplacePlaceholders(text, names, record);
    FUZZ_CHECK(ReplacePlaceholders(text, {}, record) == text);

    CRecordValues own;
    for (const std::string& name : names)
        own.Values.push_back("[[" + name + "]]");
    FUZZ_CHECK(ReplacePlaceholders(text, names, own) == text);

    const auto asIs = [](std::string_view value, std::string& out) { out.append(value); };
    FUZZ_CHECK(ReplacePlaceholders(text, names, own, asIs) == text);

    // The spans stand in order, each exactly "[[name]]", known when the name is a field's.
    std::size_t after = 0;
    bool anyKnown = false;
    for (const CPlaceholderSpan& span : FindPlaceholders(text, names)) {
        FUZZ_CHECK(span.Start >= after);
        FUZZ_CHECK(text.compare(span.Start, span.Length, "[[" + span.Name + "]]") == 0);
        FUZZ_CHECK(span.Known == (std::find(names.begin(), names.end(), span.Name) != names.end()));
        after = span.Start + span.Length;
        anyKnown = anyKnown || span.Known;
    }
    FUZZ_CHECK(anyKnown == NamesAField(text, names));

    const CRecordValues empty;
    if (NamesAField(text, names))
        FUZZ_CHECK(ReplacePlaceholders(text, names, empty).size() < text.size());
    else
        FUZZ_CHECK(ReplacePlaceholders(text, names, empty) == text);

    const std::vector<std::string> unknown = UnknownPlaceholders(text, names);
    const std::vector<std::string> all = UnknownPlaceholders(text, {});
    FUZZ_CHECK(std::set<std::string>(unknown.begin(), unknown.end()).size() == unknown.size());
    for (const std::string& name : unknown) {
        FUZZ_CHECK(std::find(names.begin(), names.end(), name) == names.end());
        FUZZ_CHECK(std::find(all.begin(), all.end(), name) != all.end());
        FUZZ_CHECK(text.find("[[" + name + "]]") != std::string::npos);
    }
    FUZZ_CHECK(NamesAField(text, names) == (all.size() > unknown.size()));
    return 0;
}
