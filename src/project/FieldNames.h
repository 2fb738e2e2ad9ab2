// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// A field's name as texts about the list show it: in double quotes.
std::string QuotedFieldName(const std::string& name);
// "\"a\", \"b\"": the names quoted one by one.
std::string QuotedFieldNames(const std::vector<std::string>& names);
