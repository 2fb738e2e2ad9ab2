// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest list value a mail may carry, in bytes of its UTF-8 text.
inline constexpr std::size_t kMaxValueBytes = std::size_t{1} << 20;

// How much of a longer value the list readers keep: its first bytes, a few past the limit, so
// it can be shown cut at a whole character and told from a value at the limit. A reader's
// memory is then bounded by the limit, not by the file.
inline constexpr std::size_t kKeptValueBytes = kMaxValueBytes + 4;

// Appends data to value, up to kept bytes in all; the rest is dropped.
inline void AppendKept(std::string& value, std::string_view data,
                       std::size_t kept = kKeptValueBytes) {
    if (value.size() < kept)
        value.append(data.substr(0, kept - value.size()));
}

// The mark a value cut at the limit ends with.
inline constexpr std::string_view kValueCutMark = "\xE2\x80\xA6";  // U+2026 "…"

// value (UTF-8) when it is longer than limit: cut at a whole character near the limit, with
// kValueCutMark after it, which leaves it longer than limit still, so it stays over the limit
// however often it is marked. Shorter values are left alone.
void MarkValueOverLimit(std::string& value, std::size_t limit = kMaxValueBytes);

// Whether value is longer than a mail may carry.
inline bool ValueOverLimit(std::string_view value, std::size_t limit = kMaxValueBytes) {
    return value.size() > limit;
}
