// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/MarkdownBody.h"

#include "message/MarkdownTree.h"

namespace {

bool IsAsciiPunctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

}  // namespace

void AppendMarkdownEscaped(std::string_view value, std::string& out) {
    bool lastWasBreak = false;
    for (char c : value) {
        const bool lineBreak = c == '\r' || c == '\n';
        if (lineBreak) {
            if (!lastWasBreak)
                out += ' ';
        } else if (c == '\0' || c == kMarkdownValueMark) {
            // cmark takes a NUL as U+FFFD; neither is anything a value means to say.
        } else {
            if (IsAsciiPunctuation(c))
                out += '\\';
            out += c;
            if (c == '@')
                out += kMarkdownValueMark;
        }
        lastWasBreak = lineBreak;
    }
}

std::string RenderMarkdown(const std::string& markdown) {
    return CMarkdownTree(markdown).Html();
}
