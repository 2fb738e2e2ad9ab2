// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The fields of fieldNames that text names with a placeholder "[[name]]" the merge replaces,
// in list order: the text takes list data exactly when this is not empty.
std::vector<std::string> FieldsNamedIn(const std::string& text,
                                       const std::vector<std::string>& fieldNames);
