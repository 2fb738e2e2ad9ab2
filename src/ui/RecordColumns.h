#pragma once

// The column layout that the heading strip and the record rows share: the status icon's
// square, then one column per field. Columns share the view's width, but never get so
// narrow that a name or value cannot be read; a list with more fields than fit scrolls
// sideways. Positions are in the list's content, before any sideways scrolling.
inline constexpr int kRecordFirstColumnLeft = 16;
inline constexpr int kRecordMinimumColumnWidth = 90;

// Width of one field column; 0 without fields.
int RecordColumnWidth(int viewWidth, int fieldCount);
// Width of the whole row: the icon square and every column.
int RecordContentWidth(int viewWidth, int fieldCount);
// The column under content x: -1 over the icon square, fieldCount right of the last field
// column (where a record with surplus values shows its first surplus value).
int RecordColumnAt(int contentX, int viewWidth, int fieldCount);
