// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/FieldPlaceholders.h"

namespace {

// The merge ends a placeholder at its first "]]" and takes no '[' inside, so a name holding
// either, or ending in ']', is never replaced.
bool CanBePlaceholder(const std::string& name) {
    return name.find('[') == std::string::npos && name.find("]]") == std::string::npos &&
           (name.empty() || name.back() != ']');
}

}  // namespace

std::vector<std::string> FieldsNamedIn(const std::string& text,
                                       const std::vector<std::string>& fieldNames) {
    std::vector<std::string> named;
    for (const std::string& name : fieldNames)
        if (CanBePlaceholder(name) && text.find("[[" + name + "]]") != std::string::npos)
            named.push_back(name);
    return named;
}
