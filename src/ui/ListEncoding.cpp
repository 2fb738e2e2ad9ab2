// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListEncoding.h"

#include "document/TavrolinDoc.h"
#include "message/TextCharset.h"
#include "project/RecordValues.h"
#include "ui/MessageText.h"

namespace {

bool IsAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// The first text of the list beyond plain ASCII decides, as the views decode it. A list
// that is all ASCII has no encoding to match: UTF-8 then.
bool ListHoldsLatin1(CTavrolinDoc& doc) {
    for (const std::string& name : doc.FieldNames())
        if (!IsAscii(name))
            return !IsValidUtf8(name);
    CRecordValues record;
    for (int i = 0; i < doc.GetRecordCount(); ++i) {
        if (!doc.ReadRecord(i, record))
            continue;
        for (int j = 0; j < record.ValueCount(); ++j)
            if (!IsAscii(record.Value(j)))
                return !IsValidUtf8(record.Value(j));
    }
    return false;
}

}  // namespace

std::string TextInListEncoding(const QString& typed, CTavrolinDoc& doc) {
    const std::string utf8 = typed.toStdString();
    if (IsAscii(utf8))
        return utf8;
    return EncodeText(typed, ListHoldsLatin1(doc));
}
