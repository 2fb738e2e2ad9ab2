// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/DelimitedListSource.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "project/ListFile.h"
#include "project/ListRules.h"
#include "project/ListText.h"

namespace {

class CDelimitedListSource : public IListSource {
public:
    CDelimitedListSource(std::unique_ptr<CListFile> file, int type,
                         std::vector<std::int64_t> offsets)
        : File(std::move(file)), Type(type), LineOffsets(std::move(offsets)) {}

    int RecordCount() const override { return static_cast<int>(LineOffsets.size()); }

    CResult ReadValues(int index, std::vector<std::string>& values) const override {
        values.clear();
        std::string line;
        bool found = false;
        bool lineFeed = true;
        CResult read = File->ReadLineAt(LineOffsets[static_cast<std::size_t>(index)], line, found,
                                        nullptr, &lineFeed);
        if (read.Ok() && found)
            values = SplitListLine(line, Type, lineFeed);
        return read;
    }

    CResult ReadValuesRange(int first, int count,
                            std::vector<std::vector<std::string>>& values) const override {
        const auto begin = static_cast<std::size_t>(first);
        const auto end = begin + static_cast<std::size_t>(count);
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
    std::string line;
    std::int64_t next = file->FirstLineOffset();
    bool lineFeed = true;
    // A file without lines gives no names and no records.
    bool hasNames = false;
    if (const CResult read = file->ReadLineAt(next, line, hasNames, &next, &lineFeed);
        read.Failed())
        return CListLoad::ReadFailure(path, TextId::ListReadStepNames, read);
    if (hasNames)
        load.FieldNames = SplitListLine(line, type, lineFeed);
    if (namesOnly)
        return load;

    std::vector<std::int64_t> offsets;
    if (hasNames) {
        offsets.reserve(kMaxRecords);
        if (const CResult read = file->IndexLines(next, kMaxRecords, offsets, load.Truncated);
            read.Failed())
            return CListLoad::ReadFailure(path, TextId::ListReadStepRecords, read);
    }
    load.Source = std::make_unique<CDelimitedListSource>(std::move(file), type, std::move(offsets));
    return load;
}
