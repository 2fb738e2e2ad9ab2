#include "ui/RecordColumns.h"

#include <algorithm>

int RecordColumnWidth(int viewWidth, int fieldCount) {
    if (fieldCount <= 0)
        return 0;
    return std::max(viewWidth / fieldCount, kRecordMinimumColumnWidth);
}

int RecordContentWidth(int viewWidth, int fieldCount) {
    return kRecordFirstColumnLeft + fieldCount * RecordColumnWidth(viewWidth, fieldCount);
}

int RecordColumnAt(int contentX, int viewWidth, int fieldCount) {
    const int width = RecordColumnWidth(viewWidth, fieldCount);
    if (contentX < kRecordFirstColumnLeft || width == 0)
        return -1;
    return std::min((contentX - kRecordFirstColumnLeft) / width, fieldCount);
}
