#include "platform/FileContent.h"

#include <fstream>

bool ReadFileContent(const std::string& path, std::string& content) {
    content.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Block reads report errors in the stream's state; iterator reads may throw instead.
    char buffer[16384];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        content.clear();
        return false;
    }
    return true;
}
