// The merge: a record's address, placeholders replaced by its values, and the Insert-field
// command.
#include "message/Placeholders.h"
#include "project/TavrolinDoc.h"

std::string CTavrolinDoc::GetEmailAddress(int index) {
    // No e-mail field chosen gives the empty address, which the address test rejects.
    if (EmailFieldIndex < 0 || EmailFieldIndex >= kMaxFields)
        return "";
    CRecordValues record;
    if (!ReadRecord(index, record))
        return "";
    return record.Value(EmailFieldIndex);
}

std::string CTavrolinDoc::MergeText(int index, const std::string& text) {
    CRecordValues record;
    if (!ReadRecord(index, record))
        record.Clear();
    return ReplacePlaceholders(text, FieldTable.data(), FieldCount, record);
}

void CTavrolinDoc::InsertField(int fieldNumber) {
    if (fieldNumber < 0 || fieldNumber >= kMaxFields)
        return;
    const std::string placeholder = "[[" + FieldTable[static_cast<std::size_t>(fieldNumber)] + "]]";
    const std::vector<IDocumentView*> views = AttachedViews;
    for (IDocumentView* view : views)
        if (IMessageView* message = view->AsMessageView())
            message->InsertText(placeholder);
}
