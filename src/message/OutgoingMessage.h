// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "message/ComposeError.h"
#include "message/Mailbox.h"
#include "platform/CoreText.h"
#include "project/MessageOptions.h"

// Everything one outgoing mail is made of, already merged for its record.
struct COutgoingMessage {
    std::string To;             // the recipient's address
    std::vector<CMailbox> Cc;   // in the header and the envelope
    std::vector<CMailbox> Bcc;  // in the envelope only
    std::vector<CMailbox> ReplyTo;
    std::string RealName;       // the sender's display name; empty: the address alone
    std::string ReturnAddress;  // the sender's address
    std::string Subject;
    std::vector<CHeaderLine> Headers;  // further header lines, after Message-ID
    std::string Body;  // merged body with the trailer; any line ends. The plain text part.
    // Set: the HTML alternative of Body, sent with it as multipart/alternative.
    std::optional<std::string> HtmlBody;
    std::vector<std::string> AttachmentPaths;  // usable paths of the files to attach
    // Per path: made from list data, so held to AttachmentFolders.
    std::vector<bool> AttachmentFromListData;
    std::vector<std::string> AttachmentFolders;
    bool Allow8Bit = false;  // the server takes 8-bit bodies
    std::time_t Date = 0;    // 0: now
    std::string MessageId;   // with or without <>; empty: a new unique one
};

// Builds the MIME text of message with CR LF line ends: To, Cc, From, Reply-To and Subject
// first, then Date, Message-ID, the further header lines, MIME-Version and the content
// headers, an empty line and the body: the text alone, or a multipart/alternative of the text
// and its HTML; a multipart/mixed with that first when there are attachments. An attachment
// the HTML names by file name in a cid: link ("cid:logo.png") goes inline beside it in a
// multipart/related, with a new Content-ID the link is rewritten to; text/* attachments are
// labelled us-ascii, utf-8 or windows-1252 by what their bytes are.
//
// A lone text goes out as UTF-8 when it is valid UTF-8 and as windows-1252 otherwise (the
// 8-bit text older lists and messages were typed in); the parts of an alternative are always
// UTF-8. The transfer encoding is 7bit for ASCII, 8bit when allowed, quoted-printable
// otherwise; lines over 998 bytes or NUL bytes always force quoted-printable.
//
// A Cc, Bcc or Reply-To address that fails the address test gives
// ComposeError::UnusableAddress; a line break in any header value UnsafeHeaderValue.
//
// Returns ComposeError::None with the text in out; on failure out is cleared and error (when
// given) says why.
ComposeError BuildOutgoingMessage(const COutgoingMessage& message, std::string& out,
                                  CCoreText* error = nullptr);

// "<32 random hex digits>@domain", the domain taken from returnAddress when it has a usable
// one, else "tavrolin.invalid". No angle brackets.
std::string NewMessageId(const std::string& returnAddress);

// Every address the envelope carries besides To: the Cc, then the Bcc addresses, each once
// and none that equals To.
std::vector<std::string> CopyRecipients(const COutgoingMessage& message);
