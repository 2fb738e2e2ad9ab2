// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Reading a server's refusal of a recipient, to tell a mailbox the server does not take from a
// server that takes no mail from this client at all.

// True when the reply speaks of the client or the session rather than of the mailbox: 530 (a
// login is wanted), or an enhanced status code 5.7.x (security or policy), 5.3.x (the mail
// system) or 5.5.x (the protocol). reply is the server's text, "554 5.7.1 <a@b>: ...".
bool RefusalConcernsClient(const std::string& reply);

// reply with every mention of address taken out (case ignored), so that refusals of
// different recipients compare equal when they differ in the address alone.
std::string ReplyWithoutAddress(const std::string& reply, const std::string& address);

// A reply as one line for the log: line breaks become spaces.
std::string ReplyOnOneLine(const std::string& reply);
