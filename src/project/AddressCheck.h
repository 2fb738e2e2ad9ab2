// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/CoreText.h"

// The send run's test of an e-mail address: at least 5 characters, an ASCII letter or digit
// first, no space anywhere, and at least one '@' and one '.' somewhere, in any order.
bool IsValidAddress(const std::string& address);

// local@domain, both dot-separated runs (none empty) of atom bytes (RFC 5322 atext) on the
// left and of letters, digits and hyphens on the right; with eightBit, bytes from 0x80 count
// among both.
bool IsDotAtomAddress(std::string_view address, bool eightBit);

// Why a recipient's address cannot be sent to, the first that applies in this order.
enum class AddressFault {
    None,              // sendable
    Empty,             // nothing, or only blanks
    LineBreak,         // a CR, LF or NUL
    TooLong,           // over 254 bytes
    NameOrBrackets,    // a display name or angle brackets: "Ann <ann@x.org>"
    SeveralAddresses,  // a comma or semicolon between addresses
    QuotesOrComment,   // a quoted local part, a comment or a backslash
    Blank,             // a space or a tab, where a parameter could ride along
    FailsAddressTest,  // IsValidAddress refuses it
    NotPlainMailbox,   // not local@domain of atoms and single dots
};

// The one verdict on a recipient's address, asked by the send run, the preview, the test mail
// and the selection query's "valid email address" alike. Sendable: it passes IsValidAddress
// and is one plain RFC 5321 mailbox: at most 254 bytes, no blank, control byte or quote
// anywhere, one local part of atoms and dots, an '@', and a domain (or an address literal in
// brackets). So no second mailbox (a comma, angle brackets) and no parameter (a blank or a
// tab) can ride along.
struct CAddressVerdict {
    AddressFault Fault = AddressFault::None;
    bool Sendable() const { return Fault == AddressFault::None; }
    // Why not, as a clause ("it holds more than one address"); empty when sendable.
    CCoreText ReasonText() const;
    std::string Reason() const { return EnglishText(ReasonText()); }
};
CAddressVerdict CheckRecipientAddress(std::string_view address);

// CheckRecipientAddress(address).Sendable().
bool IsSendableAddress(std::string_view address);
