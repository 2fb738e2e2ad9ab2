// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListShapeCheck.h"

#include <utility>

#include "project/ListSource.h"

namespace {

CListLoad LoadAs(const std::string& path, int type, const std::string& encoding) {
    CListSpec list;
    list.Path = path;
    list.Type = type;
    list.Encoding = encoding;
    return LoadListSource(list, false);
}

CListShape ShapeOf(const CListLoad& load) {
    CListShape shape;
    shape.Records = load.Source ? load.Source->RecordCount() : 0;
    shape.Fields = static_cast<int>(load.FieldNames.size());
    return shape;
}

}  // namespace

CCommaCsvShapes CompareCommaAndCsvShapes(const std::string& path, const std::string& encoding) {
    CCommaCsvShapes shapes;
    CListLoad comma = LoadAs(path, ListTypeComma, encoding);
    if (!comma.Ok()) {
        shapes.Result = std::move(comma.Result);
        return shapes;
    }
    CListLoad csv = LoadAs(path, ListTypeCsv, encoding);
    if (!csv.Ok()) {
        shapes.Result = std::move(csv.Result);
        return shapes;
    }
    shapes.Comma = ShapeOf(comma);
    shapes.Csv = ShapeOf(csv);
    shapes.CsvDelimiter = csv.Delimiter;
    return shapes;
}
