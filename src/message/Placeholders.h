#pragma once

#include <string>

#include "project/RecordValues.h"

// text with every "[[name]]" whose name is one of the first fieldCount fieldNames replaced by
// record's value in that column (the leftmost column when names repeat). Anything that is
// not such a placeholder is kept exactly as it stands.
std::string ReplacePlaceholders(const std::string& text, const std::string* fieldNames,
                                int fieldCount, const CRecordValues& record);
