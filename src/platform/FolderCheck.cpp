// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FolderCheck.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string RealPathOf(const std::string& path) {
    if (path.empty())
        return "";
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(path), ec);
    if (ec)
        return "";
    const fs::path real = fs::weakly_canonical(absolute, ec);
    return ec ? "" : real.lexically_normal().string();
}

bool LiesInsideFolder(const std::string& path, const std::string& folder) {
    const std::string realFile = RealPathOf(path);
    const std::string realFolder = RealPathOf(folder);
    if (realFile.empty() || realFolder.empty())
        return false;
    const fs::path file(realFile);
    const fs::path base(realFolder);
    auto f = file.begin();
    for (auto d = base.begin(); d != base.end(); ++d, ++f) {
        if (d->empty())
            continue;  // a trailing separator
        if (f == file.end() || *f != *d)
            return false;
    }
    return f != file.end() && !f->empty();
}
