// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListSource.h"

#include "project/CsvListSource.h"
#include "project/DelimitedListSource.h"
#include "project/OdbcListSource.h"

CListLoad LoadListSource(const CListSpec& spec, bool namesOnly) {
    if (spec.Path.empty())
        return CListLoad::Failure("The project names no list file.");
    switch (spec.Type) {
        case ListTypeTab:
        case ListTypeComma:
            return LoadDelimitedList(spec.Path, spec.Type, namesOnly);
        case ListTypeCsv:
            return LoadCsvList(spec.Path, spec.Delimiter, namesOnly);
        case ListTypeOdbc:
            return LoadOdbcList(spec.Path, spec.Password, namesOnly);
        default:
            return CListLoad::Failure("The list " + spec.Path + " cannot be read: its type (" +
                                      std::to_string(spec.Type) + ") is not one Tavrolin knows.");
    }
}

std::string ListReadError(const std::string& path, const std::string& reason) {
    return "The list " + path + " cannot be read: " + reason + ".";
}
