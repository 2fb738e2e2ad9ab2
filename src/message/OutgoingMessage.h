// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "message/ComposeError.h"

// Everything one outgoing mail is made of, already merged for its record.
struct COutgoingMessage {
    std::string To;             // the recipient's address
    std::string RealName;       // the sender's display name; empty: the address alone
    std::string ReturnAddress;  // the sender's address
    std::string Subject;
    std::string Body;                          // merged body with the trailer; any line ends
    std::vector<std::string> AttachmentPaths;  // usable paths of the files to attach
    // Per path: made from list data, so held to AttachmentFolders.
    std::vector<bool> AttachmentFromListData;
    std::vector<std::string> AttachmentFolders;
    bool Allow8Bit = false;  // the server takes 8-bit bodies
    std::time_t Date = 0;    // 0: now
    std::string MessageId;   // with or without <>; empty: a new unique one
};

// Builds the MIME text of message with CR LF line ends: To, From and Subject first, then Date,
// Message-ID, MIME-Version and the content headers, an empty line and the body (a
// multipart/mixed with the text first when there are attachments).
//
// The text goes out as UTF-8 when it is valid UTF-8 and as windows-1252 otherwise (the
// 8-bit text older lists and messages were typed in). Its transfer encoding is 7bit for
// ASCII, 8bit when allowed, quoted-printable otherwise; lines over 998 bytes or NUL bytes
// always force quoted-printable.
//
// Returns ComposeError::None with the text in out; on failure out is cleared and error (when
// given) says why.
ComposeError BuildOutgoingMessage(const COutgoingMessage& message, std::string& out,
                                  std::string* error = nullptr);

// "<32 random hex digits>@domain", the domain taken from returnAddress when it has a usable
// one, else "tavrolin.invalid". No angle brackets.
std::string NewMessageId(const std::string& returnAddress);
