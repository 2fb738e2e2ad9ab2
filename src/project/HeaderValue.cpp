// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/HeaderValue.h"

#include <algorithm>

bool HoldsLineBreakOrNul(std::string_view text) {
    // One pass over the bytes: find_first_of would search the three bytes for every one.
    return std::any_of(text.begin(), text.end(), IsLineBreakOrNul);
}
