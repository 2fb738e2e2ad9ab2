// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliOptions.h"

#include <memory>
#include <vector>

CLI::Validator NamedValue(std::initializer_list<std::pair<const char*, int>> names) {
    auto table =
        std::make_shared<std::vector<std::pair<std::string, int>>>(names.begin(), names.end());
    std::string choices;
    for (const auto& [name, value] : *table)
        choices += (choices.empty() ? "" : ", ") + name;
    return CLI::Validator(
        [table, choices](std::string& input) -> std::string {
            for (const auto& [name, value] : *table) {
                if (input == name) {
                    input = std::to_string(value);
                    return {};
                }
            }
            return "\"" + input + "\" is not one of " + choices;
        },
        "");
}
