// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ValueLimit.h"

void MarkValueOverLimit(std::string& value, std::size_t limit) {
    if (value.size() <= limit)
        return;
    // Already cut and marked: the mark stands right after the cut.
    if (value.size() <= limit + 1 + kValueCutMark.size() && value.ends_with(kValueCutMark) &&
        value.size() >= limit + 1)
        return;
    // Cut before the first byte past limit + 1 that begins a character, so what is kept is
    // whole characters and, with the mark, still more than limit bytes.
    std::size_t cut = limit + 1;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    value.resize(cut);
    value += kValueCutMark;
}
