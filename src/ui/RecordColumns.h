// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The column layout that the heading strip and the record rows share: the status icon's
// square, the selection's check box (so a selected record is told by more than its text's
// colour), then one column per field. Columns share the view's width, but never get so
// narrow that a field's name cannot be read; a list with more fields than fit scrolls
// sideways. Positions are in the list's content, before any sideways scrolling.
inline constexpr int kRecordCheckLeft = 16;
inline constexpr int kRecordCheckSize = 13;
inline constexpr int kRecordFirstColumnLeft = 32;
inline constexpr int kRecordMinimumColumnWidth = 90;
// Names longer than this end in an ellipsis even in their narrowest column.
inline constexpr int kRecordWidestMinimumColumn = 240;

// The narrowest a column may be for these names: the widest name in the heading font,
// within the two bounds above.
int RecordMinimumColumnWidth(const std::vector<std::string>& fieldNames);
// Width of one field column; 0 without fields.
int RecordColumnWidth(int viewWidth, int fieldCount, int minimumWidth);
// Width of the whole row: the icon and check squares and every column.
int RecordContentWidth(int viewWidth, int fieldCount, int minimumWidth);
// The column under content x: -1 over the icon and check squares, fieldCount right of the last
// field column (where a record with surplus values shows its first surplus value).
int RecordColumnAt(int contentX, int viewWidth, int fieldCount, int minimumWidth);
