// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListSource.h"

#include <algorithm>

#include "platform/FileReadReason.h"
#include "project/CsvListSource.h"
#include "project/DelimitedListSource.h"
#include "project/ListText.h"
#include "project/OdbcListSource.h"

std::vector<int> IListSource::RecordsLongerThan(std::size_t, int first) const {
    std::vector<int> all;
    for (int index = std::max(first, 0); index < RecordCount(); ++index)
        all.push_back(index);
    return all;
}

CListLoad LoadListSource(const CListSpec& where, bool namesOnly) {
    if (where.Path.empty())
        return CListLoad::Failure(CCoreText(TextId::ProjectNamesNoList));
    std::optional<TextEncoding> encoding;
    if (!where.Encoding.empty() && where.Type != ListTypeOdbc) {
        encoding = TextEncodingFromName(where.Encoding);
        if (!encoding)
            return CListLoad::Failure(
                ListReadError(where.Path, CCoreText(TextId::ListEncodingUnknown, where.Encoding)));
    }
    switch (where.Type) {
        case ListTypeTab:
        case ListTypeComma: {
            CListLoad load = LoadDelimitedList(where.Path, where.Type, namesOnly, encoding);
            DecodeListValues(load);
            return load;
        }
        case ListTypeCsv: {
            CListLoad load = LoadCsvList(where.Path, where.Delimiter, namesOnly, encoding);
            DecodeListValues(load);
            return load;
        }
        case ListTypeOdbc:
            return LoadOdbcList(where.Path, where.Password, namesOnly, where.ProjectFolder,
                                where.ApproveDsn, where.Cancel);
        default:
            return CListLoad::Failure(CCoreText(TextId::ListTypeUnknown, where.Path, where.Type));
    }
}

CCoreText ListReadError(const std::string& path, const CCoreText& reason) {
    return CCoreText(TextId::ListCannotBeRead, path, reason);
}

CCoreText ListReadError(const std::string& path, const std::string& reason) {
    return ListReadError(path, FileReadReason(reason));
}

CListLoad CListLoad::ReadFailure(const std::string& path, TextId step, const CResult& read) {
    CListLoad load;
    load.Result =
        CResult::Failure(ErrorKind::LocalFile, read.Number,
                         CCoreText(TextId::ListReadFailed, path, CCoreText(step), read.Sentence));
    return load;
}
