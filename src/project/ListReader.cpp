#include <algorithm>
#include <string>
#include <vector>

#include "project/ListFile.h"
#include "project/ListRules.h"
#include "project/TavrolinDoc.h"

namespace {

const char kListTooLong[] = "The list has more than 32000 records; only the first 32000 are used.";

bool IsTextListType(int type) {
    return type == ListTypeTab || type == ListTypeComma;
}

// Reads the first line of file into the field names and sets next to the offset after it.
// False for a file without lines, which gives no names.
bool ReadFieldNames(const CListFile& file, int type, std::vector<std::string>& table,
                    int& count, std::int64_t& next) {
    std::string line;
    std::vector<std::string> names;
    next = file.FirstLineOffset();
    bool lineFeed = true;
    const bool found = file.ReadLineAt(next, line, &next, &lineFeed);
    if (found)
        names = SplitListLine(line, type, lineFeed);
    count = static_cast<int>(names.size());
    table = std::move(names);
    return found;
}

}  // namespace

bool CTavrolinDoc::LoadList(const std::string& path, int type) {
    if (!IsTextListType(type))
        return false;
    std::unique_ptr<CListFile> file = CListFile::Open(path);
    if (!file)
        return false;
    SetModifiedFlag(true);

    bool tooLong = false;
    {
        CBusyScope busy(Prompt);
        std::int64_t next = 0;
        const bool hasNames = ReadFieldNames(*file, type, FieldNameTable, FieldCount, next);
        LineOffsets.clear();
        RecordCount = 0;
        if (hasNames) {
            LineOffsets.reserve(kMaxRecords);
            tooLong = file->IndexLines(next, kMaxRecords, LineOffsets);
            RecordCount = static_cast<int>(LineOffsets.size());
        }
        List = std::move(file);
    }
    SetModifiedFlag(false);
    // Told rather than cut silently: the records past the limit are not mailed.
    if (tooLong && Prompt)
        Prompt->ShowMessage(kListTooLong, MessageStyle::OkExclamation);
    return true;
}

bool CTavrolinDoc::LoadFieldNames(const std::string& path, int type) {
    if (!IsTextListType(type))
        return false;
    std::unique_ptr<CListFile> file = CListFile::Open(path);
    if (!file)
        return false;
    CBusyScope busy(Prompt);
    std::int64_t next = 0;
    ReadFieldNames(*file, type, FieldNameTable, FieldCount, next);
    List.reset();
    return true;
}

bool CTavrolinDoc::ReadRecord(int index, CRecordValues& record) {
    record.Clear();
    if (!List || index < 0 || index >= RecordCount ||
        static_cast<std::size_t>(index) >= LineOffsets.size())
        return false;
    if (static_cast<std::size_t>(index) < Flags.size()) {
        const std::uint8_t flags = Flags[static_cast<std::size_t>(index)];
        record.Selected = (flags & kSelectedBit) != 0;
        record.Status = flags & kStatusMask;
    }
    std::string line;
    bool lineFeed = true;
    // A list that shrank on disk since it was loaded has no line left here: no values.
    if (!List->ReadLineAt(LineOffsets[static_cast<std::size_t>(index)], line, nullptr,
                              &lineFeed))
        return true;
    record.Values = SplitListLine(line, ListFileType, lineFeed);
    return true;
}

std::vector<std::string> CTavrolinDoc::FieldNames() const {
    return FieldNameTable;
}

const std::string& CTavrolinDoc::GetFieldName(int field) const {
    static const std::string kNone;
    return field >= 0 && field < static_cast<int>(FieldNameTable.size())
               ? FieldNameTable[static_cast<std::size_t>(field)]
               : kNone;
}

std::string CTavrolinDoc::GetEmailAddress(int index) {
    // No e-mail field chosen gives the empty address, which the address test rejects.
    CRecordValues record;
    if (EmailField < 0 || !ReadRecord(index, record))
        return "";
    return record.Value(EmailField);
}
