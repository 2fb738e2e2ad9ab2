// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/AttachmentList.h"

namespace {

std::string TrimBlanks(const std::string& text) {
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> SplitAttachmentList(const std::string& text) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(kAttachmentSeparator, start);
        if (end == std::string::npos)
            end = text.size();
        std::string path = TrimBlanks(text.substr(start, end - start));
        if (!path.empty())
            paths.push_back(std::move(path));
        start = end + 1;
    }
    return paths;
}

std::string JoinAttachmentList(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) {
        if (path.empty())
            continue;
        if (!text.empty())
            text += kAttachmentSeparator;
        text += path;
    }
    return text;
}
