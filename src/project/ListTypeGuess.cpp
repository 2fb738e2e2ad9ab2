// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListTypeGuess.h"

#include <cctype>
#include <filesystem>
#include <memory>

#include "platform/ReadOnlyFile.h"
#include "platform/TextEncoding.h"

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

int ListTypeFromFile(const std::string& path) {
    const int type = ListTypeFromFileName(path);
    if (type != ListTypeTab)
        return type;
    const std::unique_ptr<CReadOnlyFile> file = CReadOnlyFile::Open(path);
    std::string start;
    TextEncoding encoding = TextEncoding::Utf8;
    if (file && file->ReadRange(0, 2, start).Ok() && ByteOrderMark(start, &encoding) > 0 &&
        (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be))
        return ListTypeCsv;
    return type;
}
