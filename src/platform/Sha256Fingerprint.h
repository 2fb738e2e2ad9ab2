// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A certificate's SHA-256 fingerprint as the program shows and stores it: 32 byte pairs of
// upper-case hex digits joined by colons ("3F:A1:...:08"), the form a refused server
// certificate is reported in.
std::string Sha256FingerprintText(const unsigned char* digest, std::size_t length);

// text in that form, when it is a SHA-256 fingerprint: 64 hex digits of either case, plain
// or with a colon between every two. Anything else (other lengths, blanks, a colon within a
// pair or at either end) is no fingerprint.
std::optional<std::string> NormaliseSha256Fingerprint(std::string_view text);
