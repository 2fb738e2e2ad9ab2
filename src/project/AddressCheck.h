// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The send run's test of an e-mail address: at least 5 characters, an ASCII letter or digit
// first, no space anywhere, and at least one '@' and one '.' somewhere, in any order.
bool IsValidAddress(const std::string& address);

// local@domain, both dot-separated runs (none empty) of atom bytes (RFC 5322 atext) on the
// left and of letters, digits and hyphens on the right; with eightBit, bytes from 0x80 count
// among both.
bool IsDotAtomAddress(std::string_view address, bool eightBit);

// An address the send run may put into RCPT TO and the To header, and the selection query's
// "valid email address": it passes IsValidAddress and is one plain RFC 5321 mailbox: at most
// 254 bytes, no blank, control byte or quote anywhere, one local part of atoms and dots, an
// '@', and a domain (or an address literal in brackets). So no second mailbox (a comma, angle
// brackets) and no parameter (a blank or a tab) can ride along.
bool IsSendableAddress(std::string_view address);

// True when text holds a CR, LF or NUL: such a value must never go into an SMTP command or a
// mail header, where it would end the line early.
bool HoldsLineBreakOrNul(std::string_view text);
