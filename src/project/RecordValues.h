// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

#include "project/RecordStatus.h"

// One record as ReadRecord gives it: up to 25 values (values beyond ValueCount are empty),
// its selected bit and its delivery status.
struct CRecordValues {
    std::array<std::string, kMaxFields> Values;
    int ValueCount = 0;
    bool Selected = false;
    int Status = StatusNone;

    // Value j, or the empty text when the record lacks it.
    const std::string& Value(int j) const {
        static const std::string kEmpty;
        return (j >= 0 && j < ValueCount) ? Values[static_cast<std::size_t>(j)] : kEmpty;
    }
    void Clear() {
        for (auto& v : Values) v.clear();
        ValueCount = 0;
        Selected = false;
        Status = StatusNone;
    }
};
