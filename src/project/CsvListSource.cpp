// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CsvListSource.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/ReadOnlyFile.h"
#include "project/CsvDelimiter.h"
#include "project/CsvRecord.h"
#include "project/CsvRecordScanner.h"
#include "project/CsvRecordStream.h"
#include "project/ListText.h"

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

// The values of the record whose bytes are from to to: read at once when they fit a block,
// else block by block, each value kept to a little more than a mail may carry.
CResult ReadRecordValues(const CReadOnlyFile& file, std::int64_t from, std::int64_t to,
                         char delimiter, std::vector<std::string>& values) {
    values.clear();
    std::string bytes;
    if (to - from <= static_cast<std::int64_t>(kBlock)) {
        CResult read = file.ReadRange(from, static_cast<std::size_t>(to - from), bytes);
        if (read.Ok())
            values = ParseCsvRecord(bytes, delimiter);
        return read;
    }
    CCsvRecordStream record(delimiter);
    for (std::int64_t at = from; at < to; at += static_cast<std::int64_t>(bytes.size())) {
        const auto size = static_cast<std::size_t>(std::min<std::int64_t>(kBlock, to - at));
        if (CResult read = file.ReadRange(at, size, bytes); read.Failed())
            return read;
        if (bytes.empty() || !record.Feed(bytes))
            break;
    }
    values = record.Finish();
    return CResult::Success();
}

class CCsvListSource : public IListSource {
public:
    CCsvListSource(std::unique_ptr<CReadOnlyFile> file, char delimiter,
                   std::vector<std::int64_t> starts, std::int64_t end)
        : File(std::move(file)), Delimiter(delimiter), Starts(std::move(starts)), End(end) {}

    int RecordCount() const override { return static_cast<int>(Starts.size()); }

    CResult ReadValues(int index, std::vector<std::string>& values) const override {
        const auto i = static_cast<std::size_t>(index);
        return ReadRecordValues(*File, Starts[i], RecordEnd(i), Delimiter, values);
    }

    std::vector<int> RecordsLongerThan(std::size_t bytes, int first) const override {
        std::vector<int> found;
        for (auto i = static_cast<std::size_t>(std::max(first, 0)); i < Starts.size(); ++i)
            if (RecordEnd(i) - Starts[i] > static_cast<std::int64_t>(bytes))
                found.push_back(static_cast<int>(i));
        return found;
    }

    CResult ReadValuesRange(int first, int count,
                            std::vector<std::vector<std::string>>& values) const override {
        const auto begin = static_cast<std::size_t>(first);
        const auto end = begin + static_cast<std::size_t>(count);
        const std::int64_t to = end < Starts.size() ? Starts[end] : End;
        std::string bytes;
        // A block as large as one record may be is read at once; larger ones record by record,
        // which also says which record cannot be read.
        if (to - Starts[begin] > static_cast<std::int64_t>(kBlock) ||
            File->ReadRange(Starts[begin], static_cast<std::size_t>(to - Starts[begin]), bytes)
                .Failed())
            return IListSource::ReadValuesRange(first, count, values);
        values.clear();
        values.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i) {
            // Bytes gone from a file that shrank read as what is left, as ReadValues does.
            const auto from =
                std::min(static_cast<std::size_t>(Starts[i] - Starts[begin]), bytes.size());
            const std::int64_t recordEnd = i + 1 < Starts.size() ? Starts[i + 1] : End;
            const auto until =
                std::min(static_cast<std::size_t>(recordEnd - Starts[begin]), bytes.size());
            values.push_back(
                ParseCsvRecord(std::string_view(bytes).substr(from, until - from), Delimiter));
        }
        return CResult::Success();
    }

private:
    std::int64_t RecordEnd(std::size_t i) const {
        return i + 1 < Starts.size() ? Starts[i + 1] : End;
    }

    std::unique_ptr<CReadOnlyFile> File;
    char Delimiter;
    std::vector<std::int64_t> Starts;  // where each record begins
    std::int64_t End;                  // where the last record's bytes end
};

char DetectDelimiter(const CReadOnlyFile& file, std::int64_t offset) {
    CCsvDelimiterDetector detector;
    std::string block;
    while (file.ReadRange(offset, 64 * 1024, block).Ok() && !block.empty()) {
        if (detector.Feed(block))
            break;
        offset += static_cast<std::int64_t>(block.size());
    }
    return detector.Delimiter();
}

// Excel's hint line "sep=X" before the header names the delimiter X. Its length, line end
// included, when the bytes at offset hold one (X any character, "sep" in any case); 0 else.
std::int64_t DelimiterHintLength(const CReadOnlyFile& file, std::int64_t offset, char& hinted) {
    std::string start;
    if (file.ReadRange(offset, 7, start).Failed() || start.size() < 5)
        return 0;
    std::string word = start.substr(0, 4);
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word != "sep=" || start[4] == '\n' || start[4] == '\r')
        return 0;
    std::size_t length = 5;
    if (start.size() == length) {
        // The hint is the whole file.
    } else if (start.compare(length, 2, "\r\n") == 0) {
        length += 2;
    } else if (start[length] == '\n' || start[length] == '\r') {
        length += 1;
    } else {
        return 0;
    }
    hinted = start[4];
    return static_cast<std::int64_t>(length);
}

// Where the records begin: the header's offset first, then at most records more.
struct CCsvIndex {
    std::vector<std::int64_t> Starts;
    std::int64_t End = 0;       // the end of the last record's bytes
    bool Truncated = false;     // a further record follows the last one taken
    bool InsideQuotes = false;  // the file ends inside a quoted value
    CResult ReadFailure;        // a read that failed
};

CCsvIndex IndexRecords(const CReadOnlyFile& file, std::int64_t offset, char delimiter,
                       std::size_t records) {
    CCsvIndex index;
    CCsvRecordScanner scanner(delimiter);
    // Not cleared first: the pages a small list's read never reaches are never touched.
    const std::unique_ptr<char[]> block = std::make_unique_for_overwrite<char[]>(kBlock);
    const std::size_t limit = records + 1;
    if (records >= static_cast<std::size_t>(kMaxRecords))
        index.Starts.reserve(limit);
    for (;;) {
        const std::int64_t n = file.ReadAt(offset, block.get(), kBlock);
        if (n < 0) {
            index.ReadFailure = FileReadFailure(errno);
            return index;
        }
        if (n == 0)
            break;
        if (!scanner.Feed(block.get(), static_cast<std::size_t>(n), offset, index.Starts, limit)) {
            index.Truncated = true;
            index.End = scanner.LimitOffset();
            return index;
        }
        offset += n;
    }
    index.End = offset;
    index.InsideQuotes = scanner.InsideQuotes();
    return index;
}

// The line, counted from 1, on which offset lies.
long LineOf(const CReadOnlyFile& file, std::int64_t offset) {
    long line = 1;
    std::string block;
    for (std::int64_t at = 0; at < offset; at += static_cast<std::int64_t>(block.size())) {
        const auto size = static_cast<std::size_t>(std::min<std::int64_t>(kBlock, offset - at));
        if (file.ReadRange(at, size, block).Failed() || block.empty())
            break;
        line += static_cast<long>(std::count(block.begin(), block.end(), '\n'));
    }
    return line;
}

}  // namespace

CListLoad LoadCsvList(const std::string& path, char delimiter, bool namesOnly,
                      std::optional<TextEncoding> encoding) {
    CListText text = OpenListText(path, encoding);
    if (!text.File)
        return ListTextFailure(path, text);
    std::unique_ptr<CReadOnlyFile> file = std::move(text.File);
    std::int64_t first = file->ByteOrderMarkLength();
    // The hint line is never the header; a delimiter chosen already wins over it, and one the
    // program cannot read by is left to the header to show.
    char hinted = 0;
    first += DelimiterHintLength(*file, first, hinted);
    if (CsvDelimiterName(delimiter).empty())
        delimiter = CsvDelimiterName(hinted).empty() ? DetectDelimiter(*file, first) : hinted;

    CCsvIndex index = IndexRecords(*file, first, delimiter,
                                   namesOnly ? 0 : static_cast<std::size_t>(kMaxRecords));
    if (index.ReadFailure.Failed())
        return CListLoad::ReadFailure(path, TextId::ListReadStepRecords, index.ReadFailure);

    CListLoad load;
    load.Encoding = text.Encoding;
    load.ValueEncoding = text.ValueEncoding;
    load.Delimiter = delimiter;
    // A file without any record gives no names and no records.
    if (index.Starts.empty()) {
        if (!namesOnly)
            load.Source = std::make_unique<CCsvListSource>(std::move(file), delimiter,
                                                           std::vector<std::int64_t>{}, index.End);
        return load;
    }
    const std::int64_t headerEnd = index.Starts.size() > 1 ? index.Starts[1] : index.End;
    if (const CResult read =
            ReadRecordValues(*file, index.Starts[0], headerEnd, delimiter, load.FieldNames);
        read.Failed())
        return CListLoad::ReadFailure(path, TextId::ListReadStepNames, read);
    if (namesOnly)
        return load;

    load.Truncated = index.Truncated;
    // Told, as a quote left open swallows every record after it into one value.
    if (index.InsideQuotes)
        load.Warning =
            CCoreText(TextId::ListQuoteNeverClosed, path, LineOf(*file, index.Starts.back()));
    index.Starts.erase(index.Starts.begin());
    load.Source = std::make_unique<CCsvListSource>(std::move(file), delimiter,
                                                   std::move(index.Starts), index.End);
    return load;
}

std::string CsvDelimiterName(char delimiter) {
    switch (delimiter) {
        case ',':
            return "comma";
        case ';':
            return "semicolon";
        case '\t':
            return "tab";
        default:
            return "";
    }
}

char CsvDelimiterFromName(const std::string& name) {
    for (const char delimiter : {',', ';', '\t'})
        if (CsvDelimiterName(delimiter) == name)
            return delimiter;
    return 0;
}
