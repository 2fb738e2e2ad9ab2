// SPDX-License-Identifier: GPL-3.0-or-later
#include <csv.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "project/CsvDelimiter.h"
#include "project/CsvRecord.h"
#include "project/CsvRecordScanner.h"

namespace {

using Strings = std::vector<std::string>;
using Records = std::vector<Strings>;

// What libcsv makes of a whole text in one go, as the reference: every record with its values
// (spaces kept, lenient), a CRLF inside a value taken as one line feed as the list does.
Records WholeTextByLibcsv(const std::string& text, char delimiter) {
    struct CState {
        Records Rows;
        Strings Row;
    } state;
    auto onValue = [](void* s, std::size_t n, void* data) {
        std::string value;
        const char* bytes = static_cast<const char*>(s);
        for (std::size_t i = 0; i < n; ++i)
            if (!(bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n'))
                value += bytes[i];
        static_cast<CState*>(data)->Row.push_back(value);
    };
    auto onRow = [](int, void* data) {
        auto* st = static_cast<CState*>(data);
        st->Rows.push_back(std::move(st->Row));
        st->Row.clear();
    };
    csv_parser parser;
    csv_init(&parser, 0);
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser, [](unsigned char) { return 0; });
    csv_parse(&parser, text.data(), text.size(), onValue, onRow, &state);
    csv_fini(&parser, onValue, onRow, &state);
    csv_free(&parser);
    return state.Rows;
}

// The records as the list reads them: the scanner's offsets, each record parsed on its own
// from its offset to the next one's. The text is fed in pieces of chunk bytes.
Records ByOffsets(const std::string& text, char delimiter, std::size_t chunk) {
    CCsvRecordScanner scanner(delimiter);
    std::vector<std::int64_t> starts;
    for (std::size_t at = 0; at < text.size(); at += chunk) {
        const std::size_t size = std::min(chunk, text.size() - at);
        EXPECT_TRUE(scanner.Feed(text.data() + at, size, static_cast<std::int64_t>(at), starts,
                                 static_cast<std::size_t>(-1)));
    }
    Records records;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const auto from = static_cast<std::size_t>(starts[i]);
        const std::size_t to =
            i + 1 < starts.size() ? static_cast<std::size_t>(starts[i + 1]) : text.size();
        records.push_back(
            ParseCsvRecord(std::string_view(text).substr(from, to - from), delimiter));
    }
    return records;
}

// Texts where the rules are easy to get wrong: quotes opening, closing, doubled and stray,
// line ends in and out of them, delimiters of the other kinds.
const char* const kTrickyTexts[] = {
    "a,b\n\"c,d\",e\n",     "\"x\"\"y\",z\r\n\"\"\r\n\"\"\"\"\n",
    "\"ab\"c,d\ne\"f\n",    "\"open\n\"\"\n,\n",
    ",,\n\n\r\r\n,\"\n\"",  "a;b\t\"c;d\"\t;\"\"e\n",
    "\"a\" ,b\n \"c\",d\n", "\"\"\"\",\"\"\"\r\"\"\"\n",
    "x\r\"y\r\nz\"\r\n\"",
};

TEST(CsvScannerTest, RecordsByOffsetEqualLibcsvOnTheWholeText) {
    for (const char* text : kTrickyTexts) {
        for (const char delimiter : {',', ';', '\t'}) {
            SCOPED_TRACE(std::string(text) + " with delimiter " + delimiter);
            const Records expected = WholeTextByLibcsv(text, delimiter);
            for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1024}})
                EXPECT_EQ(ByOffsets(text, delimiter, chunk), expected) << "chunk " << chunk;
        }
    }
}

TEST(CsvScannerTest, RecordsByOffsetEqualLibcsvOnRandomTexts) {
    const char alphabet[] = {'a', 'b', ',', ';', '\t', '"', '"', '\r', '\n', ' '};
    std::mt19937 random(20240917);
    std::uniform_int_distribution<std::size_t> letter(0, sizeof alphabet - 1);
    std::uniform_int_distribution<std::size_t> length(0, 48);
    std::uniform_int_distribution<std::size_t> chunk(1, 16);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n)
            text += alphabet[letter(random)];
        const char delimiter = ",;\t"[round % 3];
        const Records expected = WholeTextByLibcsv(text, delimiter);
        ASSERT_EQ(ByOffsets(text, delimiter, text.size() + 1), expected) << "text: " << text;
        ASSERT_EQ(ByOffsets(text, delimiter, chunk(random)), expected) << "text: " << text;
    }
}

TEST(CsvScannerTest, StopsAtTheLimitAndSaysWhereTheNextRecordBegins) {
    const std::string text = "h\n\"a\nb\"\r\nc\n\nd\n";
    CCsvRecordScanner scanner(',');
    std::vector<std::int64_t> starts;
    EXPECT_FALSE(scanner.Feed(text.data(), text.size(), 100, starts, 3));
    EXPECT_EQ(starts, (std::vector<std::int64_t>{100, 102, 109}));
    EXPECT_EQ(scanner.LimitOffset(), 112);
}

TEST(CsvScannerTest, TellsWhetherTheTextEndsInsideQuotes) {
    const struct {
        const char* Text;
        bool Inside;
    } cases[] = {
        {"a,\"b", true}, {"a,\"b\"", false}, {"a,\"b\"\"", true}, {"\"a\"x", true}, {"a\"", false},
    };
    for (const auto& c : cases) {
        CCsvRecordScanner scanner(',');
        std::vector<std::int64_t> starts;
        scanner.Feed(c.Text, std::char_traits<char>::length(c.Text), 0, starts, 10);
        EXPECT_EQ(scanner.InsideQuotes(), c.Inside) << c.Text;
    }
}

TEST(CsvDelimiterTest, MostFrequentOutsideQuotesInTheHeaderOnly) {
    const struct {
        const char* Text;
        char Delimiter;
    } cases[] = {
        {"a,b,c\n", ','},
        {"a;b;c\n1,2,3,4,5\n", ';'},
        {"a\tb\n", '\t'},
        {"\"x;y;z\",b\n", ','},
        {"\r\n\na;b\n", ';'},
        {"a;b,c\n", ','},   // a tie goes to the comma
        {"a;b\tc\n", ';'},  // and then to the semicolon
        {"\"a\nb;c;d\",e\n", ','},
        {"plain\n", ','},
        {"", ','},
    };
    for (const auto& c : cases) {
        CCsvDelimiterDetector detector;
        detector.Feed(c.Text);
        EXPECT_EQ(detector.Delimiter(), c.Delimiter) << c.Text;
    }
}

}  // namespace
