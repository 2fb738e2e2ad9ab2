// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/FieldNames.h"

std::string QuotedFieldName(const std::string& name) {
    return "\"" + name + "\"";
}

std::string QuotedFieldNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + QuotedFieldName(name);
    return text;
}
