// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/CoreText.h"

// Where a placeholder stands in the CSS of a style attribute.
enum class CssPlace {
    Word,     // a value, a name or a string's text: takes letters, digits and a few signs only
    Url,      // inside url(): takes a URL's characters only
    Refused,  // in script or where the CSS cannot be followed
};

struct CCssPlaceholder {
    CssPlace Place = CssPlace::Word;
    int Url = -1;      // for Url: the index of its url() in CStyleScan::Urls
    CCoreText Reason;  // for Refused: why, as "in ... of the style attribute"
};

// A url() that holds placeholders: its text around them (Texts[i] before the i-th, the last
// after the last one), and the indexes of those placeholders.
struct CCssUrl {
    std::vector<std::string> Texts{""};
    std::vector<std::size_t> Placeholders;
};

struct CStyleScan {
    std::vector<CCssPlaceholder> Placeholders;
    std::vector<CCssUrl> Urls;
};

// Reads a style attribute's value as a browser's CSS reader does: texts are its decoded
// pieces, a placeholder between each two.
CStyleScan ScanStyleAttribute(const std::vector<std::string>& texts);

// True when value may stand where place says: for Word letters, digits, blanks, bytes past
// ASCII and # . , % + - _, so that it can open no function, string, comment or declaration;
// for Url no blank, control byte, quote, parenthesis or backslash, so that it stays inside.
bool CssValueFits(CssPlace place, const std::string& value);
