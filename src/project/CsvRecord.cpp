// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CsvRecord.h"

#include <csv.h>

namespace {

struct CRecordCollector {
    std::vector<std::string> Values;
    bool Ended = false;
};

// A CRLF inside a quoted value is one line break, as it is between records.
std::string WithLineFeeds(const char* text, std::size_t size) {
    std::string value;
    value.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
        if (!(text[i] == '\r' && i + 1 < size && text[i + 1] == '\n'))
            value += text[i];
    return value;
}

void OnValue(void* text, std::size_t size, void* data) {
    auto* collector = static_cast<CRecordCollector*>(data);
    if (!collector->Ended)
        collector->Values.push_back(WithLineFeeds(static_cast<const char*>(text), size));
}

void OnRecordEnd(int, void* data) {
    static_cast<CRecordCollector*>(data)->Ended = true;
}

// Spaces around values are data in a spreadsheet's CSV, so none are trimmed.
int NoSpaces(unsigned char) {
    return 0;
}

}  // namespace

std::vector<std::string> ParseCsvRecord(std::string_view bytes, char delimiter) {
    csv_parser parser;
    if (csv_init(&parser, 0) != 0)
        return {};
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser, NoSpaces);
    CRecordCollector collector;
    // Fed up to each line end, so the bytes after the record's end are not parsed.
    std::size_t from = 0;
    while (from < bytes.size() && !collector.Ended) {
        std::size_t to = bytes.find_first_of("\r\n", from);
        to = to == std::string_view::npos ? bytes.size() : to + 1;
        if (csv_parse(&parser, bytes.data() + from, to - from, OnValue, OnRecordEnd, &collector) !=
            to - from)
            break;  // out of memory: the values so far
        from = to;
    }
    if (!collector.Ended)
        csv_fini(&parser, OnValue, OnRecordEnd, &collector);
    csv_free(&parser);
    return std::move(collector.Values);
}
