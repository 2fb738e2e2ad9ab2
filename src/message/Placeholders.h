// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "project/RecordValues.h"

// text with every "[[name]]" whose name is one of fieldNames replaced by record's value in
// that column (the leftmost column when names repeat). Anything that is not such a
// placeholder is kept exactly as it stands.
std::string ReplacePlaceholders(const std::string& text, const std::vector<std::string>& fieldNames,
                                const CRecordValues& record);

// True when text holds a placeholder that names one of fieldNames (its merge takes list data).
bool NamesAField(const std::string& text, const std::vector<std::string>& fieldNames);

// The names of text's placeholders that name none of fieldNames, each once, in order: a
// misspelt "[[Nmae]]" would go out as typed.
std::vector<std::string> UnknownPlaceholders(const std::string& text,
                                             const std::vector<std::string>& fieldNames);
