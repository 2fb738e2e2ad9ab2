// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/TavrolinDoc.h"
#include "project/AddressCheck.h"
#include "project/QueryMatch.h"

namespace {

// Selects the records that match a query of one or two conditions. SelectOnQuery clears the old
// selection, reads each record and hands it to RecordMatchesQuery, which gets TestCondition as the
// test for a single condition. TestCondition maps these operator numbers to a byte comparison or
// to the address check.
enum QueryOperator : int {
    OpEquals = 0,
    OpNotEquals = 1,
    OpGreater = 2,
    OpGreaterOrEqual = 3,
    OpLess = 4,
    OpLessOrEqual = 5,
    OpValidEmail = 6,
};

// Byte-wise comparison with every byte taken as unsigned; a leading part sorts first.
int CompareBytes(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Where char is signed, a byte such as 0xC3 would be negative and sort before the plain
        // letters.
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

bool CTavrolinDoc::TestCondition(const std::string& value, int queryOperator,
                                 const std::string& operand) {
    // Values are compared as text, not as numbers: "10" is less than "9", as '1' comes before '9'.
    // The address check ignores the operand, and an unknown operator matches nothing.
    switch (queryOperator) {
        case OpEquals:
            return CompareBytes(value, operand) == 0;
        case OpNotEquals:
            return CompareBytes(value, operand) != 0;
        case OpGreater:
            return CompareBytes(value, operand) > 0;
        case OpGreaterOrEqual:
            return CompareBytes(value, operand) >= 0;
        case OpLess:
            return CompareBytes(value, operand) < 0;
        case OpLessOrEqual:
            return CompareBytes(value, operand) <= 0;
        case OpValidEmail:
            return CheckRecipientAddress(value).Sendable();
        default:
            return false;
    }
}

void CTavrolinDoc::SelectOnQuery(int firstField, int firstOperator, const std::string& firstOperand,
                                 int conjunction, int secondField, int secondOperator,
                                 const std::string& secondOperand) {
    // An incomplete first condition returns before anything is cleared, so the present selection
    // stays.
    if (firstField < 0 || firstOperator < 0)
        return;
    UnselectAll();  // the records are selected anew
    if (secondField < 0 || secondOperator < 0)
        conjunction = QueryOnlyFirst;

    const CQueryCondition first{firstField, firstOperator, firstOperand};
    const CQueryCondition second{secondField, secondOperator, secondOperand};
    CRecordValues record;
    const int count = GetRecordCount();
    // Bounded by the flags too, as a record without a flag byte has no place for its selected bit.
    for (int i = 0; i < count && static_cast<std::size_t>(i) < GetRecordFlagCount(); ++i) {
        ReadRecord(i, record);
        // The bit is added to the byte as it stands, so the record's send status is kept.
        if (RecordMatchesQuery(record, first, conjunction, second, &CTavrolinDoc::TestCondition))
            SetRecordFlag(i, static_cast<std::uint8_t>(GetRecordFlag(i) | kSelectedBit));
    }

    SetModifiedFlag(true);
    RedrawProjectViews();
    // -1 makes it count the selected flags itself.
    UpdateSelectedCount(-1);
}
