// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Result.h"

// A short hash of one record's values with their field names, so the statuses kept by position
// can be checked against the records really standing there. values[i] is the value of the field
// names[i]; empty values count as absent, so a field added empty, or columns that moved, give the
// same record.
std::uint64_t RecordPrint(const std::vector<std::string>& names,
                          const std::vector<std::string>& values);

// Where each of the fields kept stands among the fields now: the k-th field of a name kept is
// the k-th of that name now; -1 for one that is gone.
std::vector<int> FieldPlaces(const std::vector<std::string>& kept,
                             const std::vector<std::string>& now);

// What the file beside the status file keeps: the field names the prints were made over, and
// each record's print.
struct CKeptPrints {
    std::vector<std::string> FieldNames;
    std::vector<std::uint64_t> Prints;
};

// The file beside the status file that keeps the print of each record the statuses were
// written for: "NAME.prk" for the status file "NAME.prh".
std::string RecordPrintPath(const std::string& statusPath);

// Reads the prints kept at path. False with exists false when there is no such file (or it is
// not one of ours, which counts the same); false with exists true when it cannot be read.
bool ReadRecordPrints(const std::string& path, CKeptPrints& kept, bool& exists);
// Replaces the file at path with kept (atomically), unless it holds it already.
[[nodiscard]] CResult WriteRecordPrints(const std::string& path, const CKeptPrints& kept);

// The first record whose statuses no longer belong to the list: a record whose flag byte is not
// the default one (selected, no status) whose print at its place is not kept, or differs from
// the one kept. -1 when every such record still stands where it stood. Records past the end of
// kept are ones added since, and need no print; a place kept with non-default flags that the
// list no longer reaches is a change too.
int FirstMovedRecord(const std::vector<std::uint8_t>& flags, const std::vector<std::uint64_t>& kept,
                     const std::vector<std::uint64_t>& now);
