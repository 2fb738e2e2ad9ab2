// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "project/MessageTemplate.h"

// One "[[name]]" of a text, found by the rules the merge follows.
struct CPlaceholderSpan {
    std::size_t Start = 0;   // of the "[["
    std::size_t Length = 0;  // up to and with the "]]"
    std::string Name;
    bool Known = false;  // names a field: the merge replaces it
};

// Every "[[name]]" of text, in order. Those that name no field are what the merge leaves as
// typed; a "[[" that is never closed, or opens another "[" first, is no placeholder at all.
std::vector<CPlaceholderSpan> FindPlaceholders(const std::string& text,
                                               const std::vector<std::string>& fieldNames);

// The names of text's placeholders that name no field, each once, in the order they first
// appear.
std::vector<std::string> UnknownPlaceholders(const std::string& text,
                                             const std::vector<std::string>& fieldNames);

// The same over every text of the message that is merged: the subject (when its placeholders
// are replaced), the body, the attachment list, the address lists and the header values.
std::vector<std::string> UnknownPlaceholders(const CMessageTemplate& message);

// "[[A]], [[B]]": the names as they stand in the message, for a sentence.
std::string PlaceholderList(const std::vector<std::string>& names);
