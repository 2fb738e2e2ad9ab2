// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <CLI/CLI.hpp>

#include <initializer_list>
#include <string>
#include <utility>

// An option whose value is one of a few names, each standing for a number; any other value
// is refused with the list of names.
CLI::Validator NamedValue(std::initializer_list<std::pair<const char*, int>> names);
