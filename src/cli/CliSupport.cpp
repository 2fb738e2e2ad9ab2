// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliSupport.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "cli/CliFrontEnd.h"
#include "document/TavrolinDoc.h"

std::string OneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        if (c == '\r')
            continue;
        line.push_back(c == '\n' ? ' ' : c);
    }
    return line;
}

void PrintError(const std::string& text) {
    std::cerr << "tavrolin-cli: " << OneLine(text) << std::endl;
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty())
        return path;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

void TakeListPassword(CTavrolinDoc& doc) {
    if (const char* password = std::getenv("TAVROLIN_LIST_PASSWORD"))
        doc.SetListPassword(password);
}

bool OpenCliProject(CTavrolinDoc& doc, CCliFrontEnd& frontEnd, const std::string& path) {
    TakeListPassword(doc);
    doc.SetPrompt(&frontEnd);
    const std::string absolute = AbsolutePath(path);
    frontEnd.SetProjectPath(absolute);
    if (!doc.OpenProject(absolute))
        return false;
    // The document has told why; a command on an empty stand-in for the list would mislead.
    return doc.GetListError().empty();
}

bool SaveCliStatus(CTavrolinDoc& doc) {
    if (doc.WriteStatusFileIfChanged())
        return true;
    PrintError("Unable to save the project: " + doc.ResolvePath(doc.GetStatusFile()) +
               " cannot be written.");
    return false;
}
