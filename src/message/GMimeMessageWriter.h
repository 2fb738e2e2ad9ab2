// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "message/OutgoingMessage.h"

// The general writer: builds message as a GMime message tree and writes it out with CR LF line
// ends. Handles every message, attachments included (attachmentContents holds the bytes of
// each of message.AttachmentPaths). message has passed the header checks; messageId is the
// id to send, without angle brackets.
std::string WriteMessageWithGMime(const COutgoingMessage& message, const std::string& messageId,
                                  const std::vector<std::string>& attachmentContents);
