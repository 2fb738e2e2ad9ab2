// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// value with & < > " and ' written as character references, so it shows as typed in text
// and in a quoted attribute value.
void AppendHtmlEscaped(std::string_view value, std::string& out);

// The text a reader sees in html (UTF-8), for its plain alternative: parsed with libxml2's
// HTML parser; scripts, styles and the head left out; blanks collapsed as a browser does
// (but in <pre>); paragraphs, headings, lists and tables on lines of their own; list items
// with "- " or their number; a link followed by its target in angle brackets when that
// differs from its text; an image by its alt text. LF line ends, no line end at the end.
std::string HtmlToPlainText(const std::string& html);

// html with fragment put in before its closing </body>, or at its end when it has none.
std::string InsertBeforeBodyEnd(const std::string& html, const std::string& fragment);

// A fragment (rendered Markdown) as a whole HTML document declared UTF-8.
std::string HtmlDocument(const std::string& fragment);

// text's lines (CR LF, CR or LF line ends) as one HTML paragraph, each line escaped; blank
// lines at its start are dropped.
std::string TextAsHtmlParagraph(const std::string& text);
