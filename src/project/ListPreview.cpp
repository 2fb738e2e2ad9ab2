// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListPreview.h"

#include <algorithm>
#include <utility>

#include "project/RecordStatus.h"

CListPreview ReadListPreview(const CListSpec& where, int maxRecords) {
    CListPreview preview;
    CListLoad load = LoadListSource(where, false);
    if (!load.Ok()) {
        preview.Error = EnglishText(load.Result.Sentence);
        return preview;
    }
    preview.FieldNames = std::move(load.FieldNames);
    preview.Encoding = load.Encoding;
    preview.RecordCount = load.Source ? load.Source->RecordCount() : 0;
    const int shown = std::min(preview.RecordCount, std::max(0, maxRecords));
    if (shown > 0) {
        const CResult read = load.Source->ReadValuesRange(0, shown, preview.Records);
        if (read.Failed()) {
            preview.Error = EnglishText(read.Sentence);
            preview.Records.clear();
            return preview;
        }
    }
    preview.Read = true;
    if (where.Type == ListTypeComma) {
        CListSpec asCsv = where;
        asCsv.Type = ListTypeCsv;
        asCsv.Delimiter = 0;  // as a spreadsheet's export is read: its delimiter found
        const CListLoad csv = LoadListSource(asCsv, false);
        const int csvRecords = csv.Ok() && csv.Source ? csv.Source->RecordCount() : 0;
        const int csvFields = static_cast<int>(csv.FieldNames.size());
        if (csv.Ok() && (csvRecords != preview.RecordCount ||
                         csvFields != static_cast<int>(preview.FieldNames.size()))) {
            preview.CsvDiffers = true;
            preview.CsvRecordCount = csvRecords;
            preview.CsvFieldCount = csvFields;
        }
    }
    return preview;
}
