// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ReadOnlyFile.h"
#include "platform/Result.h"
#include "platform/TextEncoding.h"

struct CListLoad;

// A list file's bytes as the list readers take them. Encodings that keep ASCII where it is
// (UTF-8, Windows-1252) are read from the file itself, each value decoded as it is read;
// UTF-16 is decoded whole into memory when opened, as its line ends are two bytes wide.
struct CListText {
    std::unique_ptr<CReadOnlyFile> File;  // none when the file cannot be opened or read
    TextEncoding Encoding = TextEncoding::Utf8;
    // The encoding the values read from File are still in; none when they are UTF-8 already
    // (a file found valid UTF-8 through and through, or one decoded in memory).
    std::optional<TextEncoding> ValueEncoding;
    // Without File: why it cannot be opened (for ListReadError), or the read that failed.
    std::string Why;
    CResult ReadFailure;
};

// Opens the list file at path as text in chosen, or, when none is chosen, in the encoding
// its bytes show (DetectTextEncoding, over the whole file).
CListText OpenListText(const std::string& path, std::optional<TextEncoding> chosen);

// The failure of load that opening text gave.
CListLoad ListTextFailure(const std::string& path, const CListText& text);

// load's field names, and every value its source reads, made UTF-8 from its ValueEncoding.
void DecodeListValues(CListLoad& load);
