// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The SHA-256 of text, as 64 lower-case hex digits ("" if the hash cannot be computed).
std::string Sha256Hex(std::string_view text);
