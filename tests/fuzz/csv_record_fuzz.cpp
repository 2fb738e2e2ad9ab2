// SPDX-License-Identifier: GPL-3.0-or-later
// The spreadsheet CSV reading: records found by the scanner, fed in pieces, and parsed one by
// one from their offsets are the records libcsv finds in the whole text; the scanner's limit
// cuts that same list; the delimiter found from the header does not depend on the pieces.
// The first byte picks the delimiter and the piece size.
#include "CsvReference.h"
#include "FuzzSupport.h"
#include "project/CsvDelimiter.h"
#include "project/CsvRecord.h"
#include "project/CsvRecordScanner.h"

namespace {

std::vector<std::int64_t> Starts(std::string_view text, char delimiter, std::size_t piece,
                                 std::size_t limit, std::int64_t* limitOffset = nullptr) {
    CCsvRecordScanner scanner(delimiter);
    std::vector<std::int64_t> starts;
    for (std::size_t at = 0; at < text.size(); at += piece) {
        const std::size_t n = std::min(piece, text.size() - at);
        if (!scanner.Feed(text.data() + at, n, static_cast<std::int64_t>(at), starts, limit)) {
            if (limitOffset)
                *limitOffset = scanner.LimitOffset();
            break;
        }
    }
    return starts;
}

char DetectedDelimiter(std::string_view text, std::size_t piece) {
    CCsvDelimiterDetector detector;
    for (std::size_t at = 0; at < text.size(); at += piece)
        if (detector.Feed(text.substr(at, piece)))
            break;
    return detector.Delimiter();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char delimiter = ",;\t"[data[0] % 3];
    const std::size_t piece = data[0] / 3 % 16 + 1;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::vector<std::int64_t> starts = Starts(text, delimiter, piece, SIZE_MAX);
    const std::vector<std::vector<std::string>> expected = CsvRecordsByLibcsv(text, delimiter);
    FUZZ_CHECK(starts.size() == expected.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const auto from = static_cast<std::size_t>(starts[i]);
        const std::size_t to =
            i + 1 < starts.size() ? static_cast<std::size_t>(starts[i + 1]) : text.size();
        FUZZ_CHECK(ParseCsvRecord(text.substr(from, to - from), delimiter) == expected[i]);
        // The bytes after a record's end are no part of it.
        FUZZ_CHECK(ParseCsvRecord(text.substr(from), delimiter) == expected[i]);
    }

    const std::size_t limit = data[0] % 4;
    std::int64_t limitOffset = -1;
    const std::vector<std::int64_t> first = Starts(text, delimiter, piece, limit, &limitOffset);
    FUZZ_CHECK(first.size() == std::min(limit, starts.size()));
    FUZZ_CHECK(std::equal(first.begin(), first.end(), starts.begin()));
    FUZZ_CHECK(limitOffset == (starts.size() > limit ? starts[limit] : -1));

    FUZZ_CHECK(DetectedDelimiter(text, piece) == DetectedDelimiter(text, text.size() + 1));
    return 0;
}
