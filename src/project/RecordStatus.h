// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// Record flag byte: bits 0-3 the delivery status, bits 4-6 reserved (kept as read),
// bit 7 the selected bit.
enum RecordStatus : int {
    StatusNone = 0,
    StatusSent = 1,
    StatusBadAddress = 2,
    StatusPaused = 3,
};

inline constexpr int kMaxRecords = 32000;
inline constexpr std::size_t kStatusFileSize = 32000;
inline constexpr std::uint8_t kSelectedBit = 0x80;
inline constexpr std::uint8_t kStatusMask = 0x0F;

// DBFileType values.
enum ListType : int {
    ListTypeNone = -1,
    ListTypeTab = 0,
    ListTypeComma = 1,
    ListTypeOdbc = 2,
    ListTypeCsv = 3,  // spreadsheet CSV (RFC 4180)
};
