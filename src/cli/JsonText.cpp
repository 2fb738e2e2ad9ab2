// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/JsonText.h"

#include <cstdio>

#include "message/TextCharset.h"

namespace {

void AppendEscape(std::string& out, unsigned code) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
    out += buffer;
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            if (std::size_t length = Utf8SequenceLength(text, i)) {
                out.append(text, i, length);
                i += length;
            } else {
                AppendEscape(out, c);
                ++i;
            }
            continue;
        }
        if (c == '"' || c == '\\')
            out.append({'\\', static_cast<char>(c)});
        else if (c < 0x20 || c == 0x7F)
            AppendEscape(out, c);
        else
            out.push_back(static_cast<char>(c));
        ++i;
    }
    out.push_back('"');
    return out;
}
