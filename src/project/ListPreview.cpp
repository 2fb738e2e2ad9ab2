// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListPreview.h"

#include <algorithm>
#include <utility>

#include "project/ListShapeCheck.h"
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
        const CCommaCsvShapes shapes = CompareCommaAndCsvShapes(where.Path, where.Encoding);
        if (shapes.Differ()) {
            preview.CsvDiffers = true;
            preview.CsvRecordCount = shapes.Csv.Records;
            preview.CsvFieldCount = shapes.Csv.Fields;
        }
    }
    return preview;
}
