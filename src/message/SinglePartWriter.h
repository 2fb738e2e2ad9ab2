// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "message/OutgoingMessage.h"

// The fast writer for the usual mail, one text part and no attachments: writes into out the
// very bytes the general writer (WriteMessageWithGMime) gives, without building a GMime tree.
// Returns false, out untouched, for anything it does not cover (attachments, an HTML
// alternative, Cc, Reply-To or header lines of the project's own, a recipient or message id
// GMime would rewrite or fold); the general writer takes those. Bcc is never written.
bool WriteSinglePartMessage(const COutgoingMessage& message, const std::string& messageId,
                            std::string& out);
