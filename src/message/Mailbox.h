// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// One address of an address list, with the name shown beside it.
struct CMailbox {
    std::string Name;  // may be empty
    std::string Address;
    bool operator==(const CMailbox&) const = default;
};

// The mailboxes of an address list as typed into an option ("Ann <ann@example.com>,
// b@example.org"); a ";" between addresses counts as a ",". Parsed with GMime. Text that
// yields no mailbox at all, a group, or a "(" that no ")" closes comes back as one mailbox
// holding the whole text as its address, so that the address test refuses it.
std::vector<CMailbox> ParseAddressList(const std::string& text);

// The address test of a list's addresses: the send run's test of the recipient, and nothing
// that would change the list's meaning (blanks, commas, brackets, quotes, line breaks).
bool IsUsableListAddress(const std::string& address);
