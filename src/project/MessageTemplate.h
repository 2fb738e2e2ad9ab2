// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "project/MessageOptions.h"

// The message as a send run takes it when it starts: the same for every record, merged with
// each record's values.
struct CMessageTemplate {
    std::vector<std::string> FieldNames;  // the names placeholders may use, in list order
    int EmailField = -1;                  // the field holding the recipient's address
    std::string EmailFieldName;           // its name, as the project keeps it ("" if none)
    std::string Subject;
    std::string Body;
    std::string Attachment;   // the attachment list text, ";"-separated, may hold placeholders
    std::string ProjectPath;  // relative attachment paths are taken against its folder
    // Where attachments named by list data may lie: the project's folder, and the attachment
    // folder the project names.
    std::vector<std::string> AttachmentFolders;
    CMessageOptions Options;
};

// Who the mail is from.
struct CSender {
    std::string RealName;
    std::string ReturnAddress;
};
