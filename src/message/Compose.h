// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "message/ComposeError.h"
#include "message/MergeTemplate.h"
#include "message/OutgoingMessage.h"
#include "platform/CoreText.h"
#include "project/MessageTemplate.h"
#include "project/RecordValues.h"

// How the outgoing text of a record is made.
struct CComposeOptions {
    bool Allow8Bit = false;  // the server offered 8BITMIME
    std::time_t Date = 0;    // 0: now
    std::string MessageId;   // empty: a new unique id
};

// The record's address: the value of the message's e-mail field, "" when no field is chosen.
std::string RecipientAddress(const CMessageTemplate& message, const CRecordValues& record);

// The mail of one record, merged: the recipient from the e-mail field, the body with every
// placeholder replaced and rendered in the message's format, the trailer added (unless the
// options leave it out), the address lists and header values merged, attachment paths merged
// and resolved against the project's folder. The subject goes out as typed unless the options
// merge it. A value's line breaks become blanks in the subject and the header values. A pure
// function of its arguments.
COutgoingMessage MergeRecord(const CMergeTemplate& merge, const CRecordValues& record,
                             const CSender& sender, const CComposeOptions& options = {});
// The same, the message prepared for this one record.
COutgoingMessage MergeRecord(const CMessageTemplate& message, const CRecordValues& record,
                             const CSender& sender, const CComposeOptions& options = {});

// merge's problems (CMergeTemplate::Problems) as one text, a sentence a line.
CCoreText MergeProblemText(const CMergeTemplate& merge);

// MergeRecord, then the MIME text of it into out (see BuildOutgoingMessage); nothing, and
// UnsafeHtmlPlaceholder, while the message has problems.
ComposeError ComposeRecordMessage(const CMessageTemplate& message, const CRecordValues& record,
                                  const CSender& sender, const CComposeOptions& options,
                                  std::string& out, CCoreText* error = nullptr);

// One record's mail as the send run takes it: the MIME text, and every further address of
// the envelope (Cc and Bcc).
struct CComposedMail {
    std::string Text;
    std::vector<std::string> CopyRecipients;
};
ComposeError ComposeRecordMail(const CMergeTemplate& merge, const CRecordValues& record,
                               const CSender& sender, const CComposeOptions& options,
                               CComposedMail& mail, CCoreText* error = nullptr);
