// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListTypeGuess.h"

#include <cctype>
#include <filesystem>

#include "project/RecordStatus.h"

int ListTypeFromFileName(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".csv")
        return ListTypeCsv;
    if (extension == ".dsn")
        return ListTypeOdbc;
    if (extension == ".txt" || extension == ".tsv")
        return ListTypeTab;
    return ListTypeNone;
}
