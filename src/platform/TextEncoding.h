// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The encodings list and message files come in. Everything inside the program is UTF-8;
// files are decoded when read and, where written back, encoded as they were read.
enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Windows1252 };

// "utf-8", "utf-16le", "utf-16be", "windows-1252": as the project file names them.
const char* TextEncodingName(TextEncoding encoding);
// The encoding of such a name (letter case and "utf8", "utf16le", "cp1252" forms taken too),
// or none.
std::optional<TextEncoding> TextEncodingFromName(std::string_view name);

// The length of the byte-order mark bytes start with (3 for UTF-8, 2 for UTF-16), 0 when
// none; encoding, when given, receives the encoding the mark names.
std::size_t ByteOrderMark(std::string_view bytes, TextEncoding* encoding = nullptr);
// The mark encoding's text begins with when written with one.
std::string_view ByteOrderMarkOf(TextEncoding encoding);

// Finds whether text fed in pieces (cut anywhere) is valid UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF; NUL bytes allowed.
class CUtf8Check {
public:
    void Feed(const char* data, std::size_t size);
    // After the last piece: valid, and no sequence left unfinished.
    bool Valid() const { return StillValid && PendingLength == 0; }

private:
    bool StillValid = true;
    unsigned char Pending[4] = {};
    std::size_t PendingLength = 0;
};

bool IsUtf8(std::string_view text);

// How bytes without a byte-order mark are read when no encoding is chosen: valid UTF-8 as
// UTF-8, anything else as Windows-1252 (lists and messages of older Windows programs).
// A UTF-16 byte-order mark names UTF-16; a UTF-8 one UTF-8.
TextEncoding DetectTextEncoding(std::string_view bytes);

// bytes (without a byte-order mark) as UTF-8. Faults (invalid UTF-8, an unpaired surrogate,
// an odd last byte of UTF-16) become U+FFFD. Windows-1252 maps every byte: the five it leaves
// undefined stand for the control characters of their number, so any bytes come back whole
// from EncodeText.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);
// utf8 in encoding into out, without a byte-order mark; false (out then undefined) when a
// character has no place in Windows-1252.
bool EncodeText(std::string_view utf8, TextEncoding encoding, std::string& out);
