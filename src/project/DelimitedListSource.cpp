// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/DelimitedListSource.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "project/ListFile.h"
#include "project/ListRules.h"
#include "project/ListText.h"

namespace {

constexpr std::int64_t kLinesBlock = std::int64_t{1} << 20;

// The values of the line that begins at offset, each kept to a little more than a mail may
// carry; found is false when no line begins there.
CResult ReadLineValues(const CListFile& file, std::int64_t offset, int type,
                       std::vector<std::string>& values, bool& found,
                       std::int64_t* next = nullptr) {
    values.clear();
    CListLineSplitter splitter(type);
    bool lineFeed = true;
    CResult read = file.StreamLineAt(
        offset, [&splitter](std::string_view piece) { splitter.Feed(piece); }, found, next,
        &lineFeed);
    if (read.Ok() && found)
        values = splitter.Finish(lineFeed);
    return read;
}

class CDelimitedListSource : public IListSource {
public:
    CDelimitedListSource(std::unique_ptr<CListFile> file, int type,
                         std::vector<std::int64_t> offsets, std::int64_t end)
        : File(std::move(file)), Type(type), LineOffsets(std::move(offsets)), End(end) {}

    int RecordCount() const override { return static_cast<int>(LineOffsets.size()); }

    CResult ReadValues(int index, std::vector<std::string>& values) const override {
        bool found = false;
        return ReadLineValues(*File, LineOffsets[static_cast<std::size_t>(index)], Type, values,
                              found);
    }

    std::vector<int> RecordsLongerThan(std::size_t bytes, int first) const override {
        std::vector<int> found;
        for (auto i = static_cast<std::size_t>(std::max(first, 0)); i < LineOffsets.size(); ++i)
            if ((i + 1 < LineOffsets.size() ? LineOffsets[i + 1] : End) - LineOffsets[i] >
                static_cast<std::int64_t>(bytes))
                found.push_back(static_cast<int>(i));
        return found;
    }

    CResult ReadValuesRange(int first, int count,
                            std::vector<std::vector<std::string>>& values) const override {
        const auto begin = static_cast<std::size_t>(first);
        const auto end = begin + static_cast<std::size_t>(count);
        // The last line, whose end is not known, and long lines are read on their own, each
        // value kept short.
        if (end >= LineOffsets.size() && count > 1) {
            CResult read = ReadValuesRange(first, count - 1, values);
            values.emplace_back();
            CResult last = ReadValues(first + count - 1, values.back());
            return read.Failed() ? read : last;
        }
        if (end >= LineOffsets.size() || LineOffsets[end] - LineOffsets[begin] > kLinesBlock)
            return IListSource::ReadValuesRange(first, count, values);
        std::vector<CListFile::CLine> lines;
        CResult read = File->ReadLinesAt(LineOffsets.data() + begin, end - begin,
                                         end < LineOffsets.size() ? LineOffsets[end] : -1, lines);
        values.clear();
        values.reserve(lines.size());
        for (const CListFile::CLine& line : lines)
            values.push_back(line.Found ? SplitListLine(line.Text, Type, line.LineFeed)
                                        : std::vector<std::string>());
        return read;
    }

private:
    std::unique_ptr<CListFile> File;
    int Type;
    std::vector<std::int64_t> LineOffsets;  // where each record's line begins
    std::int64_t End = 0;                   // where the last record's line ends
};

}  // namespace

CListLoad LoadDelimitedList(const std::string& path, int type, bool namesOnly,
                            std::optional<TextEncoding> encoding) {
    CListText text = OpenListText(path, encoding);
    if (!text.File)
        return ListTextFailure(path, text);
    std::unique_ptr<CListFile> file = CListFile::Over(std::move(text.File));

    CListLoad load;
    load.Encoding = text.Encoding;
    load.ValueEncoding = text.ValueEncoding;
    std::int64_t next = file->FirstLineOffset();
    // A file without lines gives no names and no records.
    bool hasNames = false;
    if (const CResult read = ReadLineValues(*file, next, type, load.FieldNames, hasNames, &next);
        read.Failed())
        return CListLoad::ReadFailure(path, TextId::ListReadStepNames, read);
    if (namesOnly)
        return load;

    std::vector<std::int64_t> offsets;
    std::int64_t end = next;
    if (hasNames) {
        offsets.reserve(kMaxRecords);
        if (const CResult read = file->IndexLines(next, kMaxRecords, offsets, load.Truncated, &end);
            read.Failed())
            return CListLoad::ReadFailure(path, TextId::ListReadStepRecords, read);
    }
    load.Source =
        std::make_unique<CDelimitedListSource>(std::move(file), type, std::move(offsets), end);
    return load;
}
