// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListSource.h"

#include "project/CsvListSource.h"
#include "project/DelimitedListSource.h"
#include "project/OdbcListSource.h"

CListLoad LoadListSource(const CListSpec& where, bool namesOnly) {
    if (where.Path.empty())
        return CListLoad::Failure("The project names no list file.");
    switch (where.Type) {
        case ListTypeTab:
        case ListTypeComma:
            return LoadDelimitedList(where.Path, where.Type, namesOnly);
        case ListTypeCsv:
            return LoadCsvList(where.Path, where.Delimiter, namesOnly);
        case ListTypeOdbc:
            return LoadOdbcList(where.Path, where.Password, namesOnly, where.ProjectFolder,
                                where.ApproveDsn);
        default:
            return CListLoad::Failure("The list " + where.Path + " cannot be read: its type (" +
                                      std::to_string(where.Type) + ") is not one Tavrolin knows.");
    }
}

std::string ListReadError(const std::string& path, const std::string& reason) {
    return "The list " + path + " cannot be read: " + reason + ".";
}

CListLoad CListLoad::ReadFailure(const std::string& path, TextId step, const CResult& read) {
    CListLoad load;
    load.Result =
        CResult::Failure(ErrorKind::LocalFile, read.Number,
                         CCoreText(TextId::ListReadFailed, path, CCoreText(step), read.Sentence));
    return load;
}
