// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/MarkdownBody.h"

#include <cmark.h>

#include <cstdlib>
#include <memory>

namespace {

bool IsAsciiPunctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

// The safe mode (raw HTML becomes a comment, unsafe links go), and each line break kept as a
// break, as a letter's lines are meant and as the plain part shows them.
constexpr int kOptions = CMARK_OPT_DEFAULT | CMARK_OPT_HARDBREAKS | CMARK_OPT_VALIDATE_UTF8;

}  // namespace

void AppendMarkdownEscaped(std::string_view value, std::string& out) {
    bool lastWasBreak = false;
    for (char c : value) {
        const bool lineBreak = c == '\r' || c == '\n';
        if (lineBreak) {
            if (!lastWasBreak)
                out += ' ';
        } else if (c == '\0') {
            // cmark takes a NUL as U+FFFD; it is nothing a value means to say.
        } else {
            if (IsAsciiPunctuation(c))
                out += '\\';
            out += c;
        }
        lastWasBreak = lineBreak;
    }
}

std::string RenderMarkdown(const std::string& markdown) {
    std::unique_ptr<char, decltype(&std::free)> html(
        cmark_markdown_to_html(markdown.data(), markdown.size(), kOptions), &std::free);
    return html ? std::string(html.get()) : std::string();
}
