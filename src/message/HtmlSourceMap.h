// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/CoreText.h"

// An attribute value of the source: its bytes, without the quotes around them.
struct CHtmlAttributeSpan {
    std::size_t Start = 0;
    std::size_t End = 0;
    char Quote = 0;         // '"' or '\'', 0 for a value typed without quotes
    std::string Element;    // the tag's name, lower case
    std::string Name;       // the attribute's name as typed, lower case ("xlink:href")
    std::string HttpEquiv;  // a <meta>'s http-equiv value, lower case and trimmed
    bool HasHttpEquiv = false;
    std::string Inside;  // the <script> or <style> around it, "" when none
};

// A run of text of the source, as one text node of the parse holds it.
struct CHtmlTextSpan {
    std::size_t Start = 0;
    std::size_t End = 0;
    std::string Element;  // the element the text is in, lower case
    std::string Inside;   // the <script> or <style> around it, "" when none
};

// Markup inside a run of text: a tag the parser dropped (a stray end tag, a second <body>) or
// a CDATA section, whose bytes it counts in the text around them.
struct CHtmlMarkupInText {
    std::size_t Start = 0;
    std::size_t End = 0;
    TextId What = TextId::HtmlMarkupTag;  // a TextId::HtmlMarkup... text
    bool operator<(const CHtmlMarkupInText& other) const { return Start < other.Start; }
};

// Markup around no value: a comment, a tag outside its attribute values.
struct CHtmlMarkupSpan {
    std::size_t Start = 0;
    std::size_t End = 0;
    std::size_t NameEnd = 0;  // a start tag's name ends here
    CCoreText What;           // "a comment", "the <p> tag", "the end tag </p>"
};

// Where an HTML text's bytes stand as an HTML5 parser (gumbo) reads it: which are text, which
// are attribute values (of which attribute of which element), which are markup. Positions are
// byte offsets into the text, which need not be UTF-8.
class CHtmlSourceMap {
public:
    explicit CHtmlSourceMap(std::string_view html);

    // Sorted by Start, each span once (the parser may copy an element, attributes and all).
    std::vector<CHtmlAttributeSpan> Attributes;
    std::vector<CHtmlTextSpan> Texts;
    std::vector<CHtmlMarkupSpan> Markup;
    // From each <noscript> tag to the next "</noscript": a reader that runs scripts takes that
    // as text, one that does not (like this parser) as markup, so the two disagree on where
    // its bytes stand.
    std::vector<std::pair<std::size_t, std::size_t>> Noscripts;
    std::vector<CHtmlMarkupInText> MarkupInText;  // sorted
    // Where the first numeric character reference past U+10FFFF starts (npos: none): gumbo
    // reads one of many digits on past the quote that ends its value, so from there on the
    // parse is not what a browser makes of the text.
    std::size_t UnreadableFrom = std::string_view::npos;
    std::string UnreadableReference;  // its first characters
};

// The markup in text[from, to), read as text that may hold tags, added to markup.
void AddMarkupInText(std::string_view text, std::size_t from, std::size_t to,
                     std::vector<CHtmlMarkupInText>& markup);

// Each attribute value as a browser reads it, character references decoded: values[i] is typed
// as it stands between quotes[i] ('"', '\'' or 0 for none), so it holds no such quote (and,
// without quotes, no blank or '>').
std::vector<std::string> DecodeAttributeValues(const std::vector<std::string_view>& values,
                                               const std::vector<char>& quotes);
