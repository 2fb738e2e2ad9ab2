// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "message/HtmlSourceMap.h"
#include "platform/CoreText.h"

// Where a placeholder of an HTML template stands.
struct CHtmlPlace {
    enum class Kind { Text, Attribute, Refused } What = Kind::Refused;
    std::size_t Attribute = 0;  // for Attribute: its index in the map's Attributes
    CCoreText Where;            // for Refused: "inside a <script> element", "inside a comment"
};

// The place of the placeholder html[start, start + length) by map, the parse of html. Text
// takes a value, but not in <script> or <style>, right after a '<' (the value would start a
// tag), or inside a tag the parser dropped or a CDATA section; nothing in a <noscript> takes
// one; an attribute value takes one as far as AttributeCheckOf says; anything else is markup
// and takes none.
CHtmlPlace PlaceOf(const CHtmlSourceMap& map, std::string_view html, std::size_t start,
                   std::size_t length);

// What a value in an attribute is checked for.
enum class AttributeCheck {
    None,     // text: escaped, nothing more
    Url,      // a link, image, form or object target
    Srcset,   // a list of image targets
    Refresh,  // a <meta> content that may name where to go next
    Style,    // CSS
    Refused,  // no value: script, HTML, the document's charset, an SVG animation
};

// The check for attribute; for Refused, where says why ("in the onclick attribute of <a>").
AttributeCheck AttributeCheckOf(const CHtmlAttributeSpan& attribute, CCoreText& where);

// "in the href attribute of <a>"
CCoreText AttributeWhere(const CHtmlAttributeSpan& attribute);
