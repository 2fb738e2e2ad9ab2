// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

// Length of the valid UTF-8 sequence starting at text[i] (1 for ASCII), 0 when there is
// none: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t i);
// True when text is valid UTF-8 (NUL bytes allowed).
bool IsValidUtf8(const std::string& text);

// text as UTF-8: unchanged when it already is, else read as Windows-1252. Lists and messages
// are UTF-8 once read; this keeps a mail's charset label true for any other text (a setting
// an older program wrote, a path).
std::string ToUtf8(const std::string& text);
