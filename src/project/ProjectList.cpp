// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ProjectList.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/ValueLimit.h"
#include "project/RecordPrints.h"
#include "project/StatusStore.h"

namespace {

void TakeFlag(std::uint8_t flag, CRecordValues& record) {
    record.Selected = (flag & kSelectedBit) != 0;
    record.Status = flag & kStatusMask;
}

void MarkValuesOverLimit(std::vector<std::string>& values) {
    for (std::string& value : values)
        MarkValueOverLimit(value);
}

}  // namespace

CResult CProjectList::Load(const CListSpec& where, bool namesOnly) {
    return Take(LoadListSource(where, namesOnly));
}

CResult CProjectList::Take(CListLoad load) {
    if (!load.Ok())
        return load.Result;
    FieldNameTable = std::move(load.FieldNames);
    Delimiter = load.Delimiter;
    Source = std::move(load.Source);
    RecordCount = Source ? Source->RecordCount() : 0;
    Truncated = load.Truncated;
    Warning = std::move(load.Warning);
    Notice = std::move(load.Notice);
    return CResult::Success();
}

void CProjectList::Clear() {
    RecordCount = 0;
    FieldNameTable.clear();
    Source.reset();
}

CResult CProjectList::ReadRecord(int index, CRecordValues& record) {
    record.Clear();
    if (!HasRecord(index))
        return NoSuchRecord(index);
    TakeFlag(Statuses.GetRecordFlag(index), record);
    const std::lock_guard<std::mutex> hold(Reading);
    CResult read = Source->ReadValues(index, record.Values);
    MarkValuesOverLimit(record.Values);
    return read;
}

CResult CProjectList::ReadRecords(int first, int count, std::vector<CRecordValues>& records) {
    records.clear();
    if (!Source || first < 0 || first >= RecordCount || count <= 0)
        return CResult::Success();
    count = std::min(count, RecordCount - first);
    std::vector<std::vector<std::string>> values;
    CResult read;
    {
        const std::lock_guard<std::mutex> hold(Reading);
        read = Source->ReadValuesRange(first, count, values);
    }
    records.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        CRecordValues& record = records[static_cast<std::size_t>(k)];
        TakeFlag(Statuses.GetRecordFlag(first + k), record);
        if (static_cast<std::size_t>(k) < values.size())
            record.Values = std::move(values[static_cast<std::size_t>(k)]);
        MarkValuesOverLimit(record.Values);
    }
    return read;
}

CResult CProjectList::ComputeRecordPrints(const std::vector<std::string>& names,
                                          std::vector<std::uint64_t>& prints) const {
    prints.clear();
    if (!Source)
        return CResult::Success();
    const std::vector<int> places = FieldPlaces(names, FieldNameTable);
    std::vector<std::string> placed(names.size());
    // In slices, so a long list file is read through once without being held whole.
    constexpr int kSlice = 512;
    prints.reserve(static_cast<std::size_t>(RecordCount));
    std::vector<std::vector<std::string>> values;
    for (int first = 0; first < RecordCount; first += kSlice) {
        const int count = std::min(kSlice, RecordCount - first);
        CResult read = Source->ReadValuesRange(first, count, values);
        if (read.Failed())
            return read;
        for (const std::vector<std::string>& record : values) {
            for (std::size_t i = 0; i < places.size(); ++i)
                placed[i] = places[i] >= 0 && static_cast<std::size_t>(places[i]) < record.size()
                                ? record[static_cast<std::size_t>(places[i])]
                                : std::string();
            prints.push_back(RecordPrint(names, placed));
        }
    }
    return CResult::Success();
}

std::vector<int> CProjectList::RecordsLongerThan(std::size_t bytes, int first) const {
    return Source ? Source->RecordsLongerThan(bytes, first) : std::vector<int>();
}

const std::string& CProjectList::GetFieldName(int field) const {
    static const std::string kNone;
    return field >= 0 && field < static_cast<int>(FieldNameTable.size())
               ? FieldNameTable[static_cast<std::size_t>(field)]
               : kNone;
}
