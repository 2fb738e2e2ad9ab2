// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/Compose.h"

#include "message/AttachmentList.h"
#include "message/Placeholders.h"
#include "message/Trailer.h"
#include "project/ProjectPaths.h"

COutgoingMessage MergeRecord(const CMessageTemplate& message, const CRecordValues& record,
                             const CSender& sender, const CComposeOptions& options) {
    COutgoingMessage mail;
    // No e-mail field chosen gives the empty address.
    if (message.EmailField >= 0)
        mail.To = record.Value(message.EmailField);
    mail.RealName = sender.RealName;
    mail.ReturnAddress = sender.ReturnAddress;
    mail.Subject = message.Subject;  // placeholders in the subject stay as typed

    auto merge = [&](const std::string& text) {
        return ReplacePlaceholders(text, message.FieldNames, record);
    };
    mail.Body = merge(message.Body);
    mail.Body += MailTrailer();
    for (const std::string& path : SplitAttachmentList(message.Attachment)) {
        mail.AttachmentPaths.push_back(ResolveProjectPath(message.ProjectPath, merge(path)));
        mail.AttachmentFromListData.push_back(NamesAField(path, message.FieldNames));
    }
    mail.AttachmentFolders = message.AttachmentFolders;
    mail.Allow8Bit = options.Allow8Bit;
    mail.Date = options.Date;
    mail.MessageId = options.MessageId;
    return mail;
}

ComposeError ComposeRecordMessage(const CMessageTemplate& message, const CRecordValues& record,
                                  const CSender& sender, const CComposeOptions& options,
                                  std::string& out, std::string* error) {
    return BuildOutgoingMessage(MergeRecord(message, record, sender, options), out, error);
}
