// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/HeaderFolding.h"

std::string FoldAtBlanks(const std::string& name, const std::string& value) {
    std::string raw = " ";
    std::size_t column = name.size() + 2;
    std::size_t start = 0;
    while (start < value.size()) {
        std::size_t end = value.find(' ', start + 1);
        if (end == std::string::npos)
            end = value.size();
        const std::size_t length = end - start;
        if (column + length > 78 && column > 1 && value[start] == ' ') {
            raw += '\n';
            column = 0;
        }
        raw.append(value, start, length);
        column += length;
        start = end;
    }
    return raw + '\n';
}

bool FoldsWithinLineLimit(const std::string& name, const std::string& value) {
    const std::string raw = FoldAtBlanks(name, value);
    // The first line also holds "name:".
    std::size_t lineStart = 0;
    std::size_t extra = name.size() + 1;
    while (lineStart < raw.size()) {
        const std::size_t end = raw.find('\n', lineStart);
        if (end - lineStart + extra > kMaxHeaderLineOctets)
            return false;
        lineStart = end + 1;
        extra = 0;
    }
    return true;
}
