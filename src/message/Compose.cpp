// ComposeMessage: the complete outgoing mail for one record.
#include "message/AttachmentList.h"
#include "message/OutgoingMessage.h"
#include "message/Placeholders.h"
#include "message/Trailer.h"
#include "project/Settings.h"
#include "project/TavrolinDoc.h"

bool CTavrolinDoc::ComposeMessage(int index, std::string& out, const CComposeOptions& options,
                                  std::string* error, ComposeError* reason) {
    // Every mail carries the message as the message view shows it right now.
    StoreMessageViews();

    // One read serves the address, the body and every attachment path.
    CRecordValues record;
    if (!ReadRecord(index, record))
        record.Clear();

    COutgoingMessage message;
    // As GetEmailAddress gives it: no e-mail field chosen gives the empty address.
    if (EmailFieldIndex >= 0 && EmailFieldIndex < kMaxFields)
        message.To = record.Value(EmailFieldIndex);
    if (Window) {
        message.RealName = Window->Settings().RealName;
        message.ReturnAddress = Window->Settings().ReturnAddress;
    }
    message.Subject = MessageSubject;  // placeholders in the subject stay as typed

    auto merge = [&](const std::string& text) {
        return ReplacePlaceholders(text, FieldTable.data(), FieldCount, record);
    };
    message.Body = merge(MessageBody);
    message.Body += MailTrailer();
    for (const std::string& path : SplitAttachmentList(MessageAttachment))
        message.AttachmentPaths.push_back(ResolvePath(merge(path)));
    message.Allow8Bit = options.Allow8Bit;
    message.Date = options.Date;
    message.MessageId = options.MessageId;

    const ComposeError result = BuildOutgoingMessage(message, out, error);
    if (reason)
        *reason = result;
    return result == ComposeError::None;
}
