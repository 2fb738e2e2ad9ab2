// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "project/ListSource.h"
#include "project/RecordSource.h"

class IStatusStore;

// The project's list as loaded: its field names and its records, each read on demand with
// its selected bit and status from the status store. A value longer than a mail may carry
// comes cut and marked (MarkValueOverLimit), so it is shown as such and stays over the limit.
class CProjectList : public IRecordSource {
public:
    explicit CProjectList(const IStatusStore& statuses) : Statuses(statuses) {}
    CProjectList(const CProjectList&) = delete;
    CProjectList& operator=(const CProjectList&) = delete;

    // Loads the list where names (only its field names when namesOnly). A failure changes
    // nothing; its sentence names the list.
    CResult Load(const CListSpec& where, bool namesOnly);
    // Takes a list loaded elsewhere (LoadListSource), as Load does.
    CResult Take(CListLoad load);
    // What the last load that worked found besides the records: the delimiter a spreadsheet
    // CSV list was read with, whether records past the limit were left out, a doubt worth
    // telling ("" for none).
    char LoadedDelimiter() const { return Delimiter; }
    bool LoadTruncated() const { return Truncated; }
    const CCoreText& LoadWarning() const { return Warning; }
    const CCoreText& LoadNotice() const { return Notice; }

    // The records dropped, the field names kept.
    void DropRecords() { Source.reset(); }
    // No list at all.
    void Clear();

    bool HasList() const { return Source != nullptr; }
    int GetRecordCount() const override { return RecordCount; }
    bool HasRecord(int index) const { return Source && index >= 0 && index < RecordCount; }
    CResult ReadRecord(int index, CRecordValues& record) override;
    CResult ReadRecords(int first, int count, std::vector<CRecordValues>& records) override;
    // Every record's print (RecordPrints.h) over the fields of these names, in list order; a
    // failure when a record cannot be read.
    CResult ComputeRecordPrints(const std::vector<std::string>& names,
                                std::vector<std::uint64_t>& prints) const;
    std::vector<int> RecordsLongerThan(std::size_t bytes, int first) const override;

    int GetFieldCount() const { return static_cast<int>(FieldNameTable.size()); }
    const std::string& GetFieldName(int field) const;  // "" outside the fields
    const std::vector<std::string>& FieldNames() const { return FieldNameTable; }

private:
    const IStatusStore& Statuses;
    std::unique_ptr<IListSource> Source;
    // Held while records are read: a send run reads them while the window draws them.
    std::mutex Reading;
    std::vector<std::string> FieldNameTable;
    int RecordCount = 0;
    char Delimiter = 0;
    bool Truncated = false;
    CCoreText Warning;
    CCoreText Notice;
};
