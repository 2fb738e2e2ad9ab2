// SPDX-License-Identifier: GPL-3.0-or-later
// A list file read through the document as a project reads it (tab, comma or spreadsheet CSV,
// chosen by the first byte): every record it counts reads, and holds the values an independent
// reading of the whole text gives.
#include "CsvReference.h"
#include "FuzzSupport.h"
#include "document/TavrolinDoc.h"
#include "project/ListRules.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

// The lines of a text-mode stream: after a UTF-8 byte-order mark, up to a Ctrl-Z, a CR
// before the LF not part of the line, a last line without LF kept when it holds anything.
Records DelimitedRecords(std::string_view text, int type) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    text = text.substr(0, text.find('\x1a'));
    Records lines;
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        const bool lineFeed = feed != std::string_view::npos;
        if (lineFeed && line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(SplitListLine(line, type, lineFeed));
        text.remove_prefix(lineFeed ? feed + 1 : text.size());
    }
    return lines;
}

Records CsvRecords(std::string_view text, char delimiter) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return CsvRecordsByLibcsv(text, delimiter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const int types[] = {ListTypeTab, ListTypeComma, ListTypeCsv};
    const int type = types[data[0] % 3];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string path = CFuzzScratch::Write("list.txt", text);

    CTavrolinDoc doc;
    doc.ResetProject();
    FUZZ_CHECK(doc.LoadList(path, type));
    FUZZ_CHECK(doc.GetListError().empty());

    Records expected = type == ListTypeCsv ? CsvRecords(text, doc.GetListDelimiter())
                                           : DelimitedRecords(text, type);
    if (type == ListTypeCsv)
        FUZZ_CHECK(doc.GetListDelimiter() == ',' || doc.GetListDelimiter() == ';' ||
                   doc.GetListDelimiter() == '\t');
    // The first record names the fields; a text without records has no names.
    FUZZ_CHECK(doc.FieldNames() == (expected.empty() ? std::vector<std::string>{} : expected[0]));
    if (!expected.empty())
        expected.erase(expected.begin());
    FUZZ_CHECK(doc.GetRecordCount() == static_cast<int>(expected.size()));

    CRecordValues record;
    for (int i = 0; i < doc.GetRecordCount(); ++i) {
        FUZZ_CHECK(doc.ReadRecord(i, record));
        FUZZ_CHECK(record.Values == expected[static_cast<std::size_t>(i)]);
    }
    FUZZ_CHECK(!doc.ReadRecord(doc.GetRecordCount(), record));
    FUZZ_CHECK(!doc.ReadRecord(-1, record));
    return 0;
}
