// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/Result.h"
#include "project/RecordValues.h"

// Where a send run reads its records from: the project's list, or a test's wrapper of it.
class IRecordSource {
public:
    virtual ~IRecordSource() = default;
    virtual int GetRecordCount() const = 0;
    // Fills record with the values of record index, its selected bit and status. A failure
    // when there is no such record, or when its values cannot be read (the system's error
    // then; record keeps its selected bit and status, without values).
    virtual CResult ReadRecord(int index, CRecordValues& record) = 0;
    // Records first, first + 1, ... up to count of them (fewer at the end of the list) into
    // records, each as ReadRecord gives it; a reader that goes through the list in order
    // takes them a block at a time. Every record of the range has its entry; the first
    // failure is returned. The default reads them one by one.
    virtual CResult ReadRecords(int first, int count, std::vector<CRecordValues>& records) {
        records.clear();
        CResult result;
        for (int index = first; index < first + count && index < GetRecordCount(); ++index) {
            records.emplace_back();
            CResult read = ReadRecord(index, records.back());
            if (read.Failed()) {
                records.back().Clear();
                if (result.Ok())
                    result = std::move(read);
            }
        }
        return result;
    }
    // The records from first on whose values may together be longer than bytes, so that a
    // check of every value's length need read only those; every record unless the source
    // knows better.
    virtual std::vector<int> RecordsLongerThan(std::size_t /*bytes*/, int first) const {
        std::vector<int> all;
        for (int index = std::max(first, 0); index < GetRecordCount(); ++index)
            all.push_back(index);
        return all;
    }
};

// The failure of a read of record index that is not in the list.
inline CResult NoSuchRecord(int index) {
    return CResult::Failure(ErrorKind::LocalFile, 0,
                            CCoreText(TextId::NoSuchRecord, CCoreText(TextId::RecordIndex, index)));
}
