// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "project/ListSource.h"

// Tab- and comma-delimited list files (ListTypeTab, ListTypeComma): the first line names the
// fields, every further line is a record, read again by its offset whenever it is needed.
// encoding as CListSpec has it.
CListLoad LoadDelimitedList(const std::string& path, int type, bool namesOnly,
                            std::optional<TextEncoding> encoding = std::nullopt);
