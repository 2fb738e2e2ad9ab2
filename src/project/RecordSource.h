// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/RecordValues.h"

// Where a send run reads its records from: the document's list, or a test's wrapper of it.
class IRecordSource {
public:
    virtual ~IRecordSource() = default;
    virtual int GetRecordCount() const = 0;
    // Fills record with the values of record index, its selected bit and status. False when
    // there is no such record.
    virtual bool ReadRecord(int index, CRecordValues& record) = 0;
};
