// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ProjectPaths.h"

#include <filesystem>

namespace fs = std::filesystem;

// Normalised, so a path inside it is recognised however the project path was spelt.
std::string ProjectFolder(const std::string& projectPath) {
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(projectPath), ec);
    return (ec ? fs::path(projectPath) : absolute).lexically_normal().parent_path().string();
}

std::string ResolveProjectPath(const std::string& projectPath, const std::string& value) {
    fs::path p(value);
    if (value.empty() || p.is_absolute() || projectPath.empty())
        return value;
    return (fs::path(ProjectFolder(projectPath)) / p).lexically_normal().string();
}

std::string MakeProjectRelative(const std::string& projectPath, const std::string& path) {
    if (path.empty())
        return path;
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec).lexically_normal();
    if (ec)
        return path;
    fs::path relative = absolute.lexically_relative(ProjectFolder(projectPath));
    if (relative.empty() || *relative.begin() == "..")
        return absolute.string();
    return relative.string();
}

std::string DeriveSiblingPath(const std::string& projectPath, const std::string& extension) {
    const std::string name = fs::path(projectPath).filename().string();
    if (name.size() >= 4 && name[name.size() - 4] == '.')
        return projectPath.substr(0, projectPath.size() - 3) + extension;
    return projectPath + "." + extension;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return false;
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    const fs::path left = fs::absolute(fs::path(a), ec).lexically_normal();
    const fs::path right = fs::absolute(fs::path(b), ec).lexically_normal();
    return left == right;
}

std::string DeriveMessagePath(const std::string& projectPath, const std::string& listPath) {
    const std::string beside = DeriveSiblingPath(projectPath, "txt");
    if (!IsSameFile(beside, listPath))
        return beside;
    const fs::path path(beside);
    return (path.parent_path() / (path.stem().string() + "-message.txt")).string();
}
