// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csv.h>

#include <string>
#include <string_view>
#include <vector>

// What libcsv makes of a whole spreadsheet CSV text in one go, with the list's settings
// (spaces kept, stray quotes kept, a CRLF inside a value read as a line feed): the reference
// the record-by-record reading must agree with.
inline std::vector<std::vector<std::string>> CsvRecordsByLibcsv(std::string_view text,
                                                                char delimiter) {
    struct CState {
        std::vector<std::vector<std::string>> Records;
        std::vector<std::string> Record;
    } state;
    auto onValue = [](void* bytes, std::size_t size, void* data) {
        const std::string_view raw(static_cast<const char*>(bytes), size);
        std::string value;
        for (std::size_t i = 0; i < raw.size(); ++i)
            if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n'))
                value += raw[i];
        static_cast<CState*>(data)->Record.push_back(std::move(value));
    };
    auto onRecordEnd = [](int, void* data) {
        auto* s = static_cast<CState*>(data);
        s->Records.push_back(std::move(s->Record));
        s->Record.clear();
    };
    csv_parser parser;
    if (csv_init(&parser, 0) != 0)
        return {};
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser, [](unsigned char) { return 0; });
    csv_parse(&parser, text.data(), text.size(), onValue, onRecordEnd, &state);
    csv_fini(&parser, onValue, onRecordEnd, &state);
    csv_free(&parser);
    return std::move(state.Records);
}
