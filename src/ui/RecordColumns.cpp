// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RecordColumns.h"

#include <QFontMetrics>
#include <algorithm>

#include "ui/AppFonts.h"
#include "ui/MessageText.h"

int RecordMinimumColumnWidth(const std::vector<std::string>& fieldNames) {
    const QFontMetrics metrics(AppFonts().LabelFont);
    int widest = 0;
    for (const std::string& name : fieldNames)
        widest = std::max(widest, metrics.horizontalAdvance(DecodeText(name)));
    // Room for the heading's raised edges on either side of the name.
    return std::clamp(widest + 8, kRecordMinimumColumnWidth, kRecordWidestMinimumColumn);
}

int RecordColumnWidth(int viewWidth, int fieldCount, int minimumWidth) {
    if (fieldCount <= 0)
        return 0;
    return std::max(viewWidth / fieldCount, minimumWidth);
}

int RecordContentWidth(int viewWidth, int fieldCount, int minimumWidth) {
    return kRecordFirstColumnLeft +
           fieldCount * RecordColumnWidth(viewWidth, fieldCount, minimumWidth);
}

int RecordColumnAt(int contentX, int viewWidth, int fieldCount, int minimumWidth) {
    const int width = RecordColumnWidth(viewWidth, fieldCount, minimumWidth);
    if (contentX < kRecordFirstColumnLeft || width == 0)
        return -1;
    return std::min((contentX - kRecordFirstColumnLeft) / width, fieldCount);
}
