// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "project/RecordValues.h"

// Where a send run reads its records from: the document's list, or a test's wrapper of it.
class IRecordSource {
public:
    virtual ~IRecordSource() = default;
    virtual int GetRecordCount() const = 0;
    // Fills record with the values of record index, its selected bit and status. False when
    // there is no such record.
    virtual bool ReadRecord(int index, CRecordValues& record) = 0;
    // Records first, first + 1, ... up to count of them (fewer at the end of the list) into
    // records, each as ReadRecord gives it; a reader that goes through the list in order
    // takes them a block at a time. The default reads them one by one.
    virtual void ReadRecords(int first, int count, std::vector<CRecordValues>& records) {
        records.clear();
        for (int index = first; index < first + count && index < GetRecordCount(); ++index) {
            records.emplace_back();
            if (!ReadRecord(index, records.back()))
                records.back().Clear();
        }
    }
};
