// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <string>
#include <vector>

#include "document/TavrolinDoc.h"
#include "project/ListSource.h"
#include "project/ProjectPaths.h"

bool CTavrolinDoc::LoadListFrom(const std::string& path, int type, bool namesOnly) {
    CListLoad load;
    {
        CBusyScope busy(Prompt);
        // A database beyond the project's folder is read once the user allowed it.
        const CDsnApproval approve = [this](const std::string& source,
                                            const std::string& tableOrQuery) {
            return ApproveDataSource(source, tableOrQuery);
        };
        load = LoadListSource(
            {path, type, ListDelimiter, ListPassword, ProjectFolder(PathName), approve}, namesOnly);
    }
    ListError = load.Error;
    if (!load.Ok())
        return false;
    FieldNameTable = std::move(load.FieldNames);
    FieldCount = static_cast<int>(FieldNameTable.size());
    if (type == ListTypeCsv)
        ListDelimiter = load.Delimiter;
    List = std::move(load.Source);
    RecordCount = List ? List->RecordCount() : 0;
    // Told rather than cut silently: the records past the limit are not mailed.
    if (load.Truncated)
        ShowMessage(CCoreText(TextId::ListTooLong));
    if (!load.Warning.empty())
        ShowMessage(CCoreText::Plain(load.Warning));
    return true;
}

bool CTavrolinDoc::LoadList(const std::string& path, int type) {
    // A list load by itself leaves the project unmodified.
    const bool loaded = LoadListFrom(path, type, false);
    if (loaded)
        SetModifiedFlag(false);
    return loaded;
}

bool CTavrolinDoc::LoadFieldNames(const std::string& path, int type) {
    return LoadListFrom(path, type, true);
}

void CTavrolinDoc::LoadProjectList() {
    if (!LoadList(ResolvePath(ListPath), ListFileType))
        ShowMessage(CCoreText::Plain(ListError));
}

bool CTavrolinDoc::ReadRecord(int index, CRecordValues& record) {
    record.Clear();
    if (!List || index < 0 || index >= RecordCount)
        return false;
    if (static_cast<std::size_t>(index) < Flags.size()) {
        const std::uint8_t flags = Flags[static_cast<std::size_t>(index)];
        record.Selected = (flags & kSelectedBit) != 0;
        record.Status = flags & kStatusMask;
    }
    const std::lock_guard<std::mutex> reading(ListLock);
    record.Values = List->ReadValues(index);
    return true;
}

void CTavrolinDoc::ReadRecords(int first, int count, std::vector<CRecordValues>& records) {
    records.clear();
    if (!List || first < 0 || first >= RecordCount || count <= 0)
        return;
    count = std::min(count, RecordCount - first);
    std::vector<std::vector<std::string>> values;
    {
        const std::lock_guard<std::mutex> reading(ListLock);
        List->ReadValuesRange(first, count, values);
    }
    records.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        CRecordValues& record = records[static_cast<std::size_t>(k)];
        const auto index = static_cast<std::size_t>(first) + static_cast<std::size_t>(k);
        if (index < Flags.size()) {
            record.Selected = (Flags[index] & kSelectedBit) != 0;
            record.Status = Flags[index] & kStatusMask;
        }
        if (static_cast<std::size_t>(k) < values.size())
            record.Values = std::move(values[static_cast<std::size_t>(k)]);
    }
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
