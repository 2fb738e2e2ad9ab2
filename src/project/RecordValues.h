// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "project/RecordStatus.h"

// One record as ReadRecord gives it: its values in list order (as many as the record has),
// its selected bit and its delivery status.
struct CRecordValues {
    std::vector<std::string> Values;
    bool Selected = false;
    int Status = StatusNone;

    int ValueCount() const { return static_cast<int>(Values.size()); }
    // Value j, or the empty text when the record lacks it.
    const std::string& Value(int j) const {
        static const std::string kEmpty;
        return (j >= 0 && j < ValueCount()) ? Values[static_cast<std::size_t>(j)] : kEmpty;
    }
    void Clear() {
        Values.clear();
        Selected = false;
        Status = StatusNone;
    }
};
