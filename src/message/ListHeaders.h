// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/CoreText.h"
#include "project/MessageOptions.h"

// The header lines of mailing lists (RFC 2369, RFC 2919, RFC 8058). Their values are links and
// ids that readers act on, so they are never encoded: they are checked where they are set, and
// again once merged for a record.

// "List-" lines of any kind: structured, written as they are, folded at blanks only.
bool IsListHeaderName(std::string_view name);
// "List-Unsubscribe", in any letter case.
bool IsUnsubscribeHeaderName(std::string_view name);

// Writes a list value into a List-Unsubscribe value. A value that stands for a whole target
// (right after its "<") goes in as it is when it is an https: or mailto: link without blanks,
// "<", ">" or ","; any other such value becomes a NUL byte, which no check lets through. A
// value inside a link is percent-encoded, so it cannot end the link or start another.
void AppendUnsubscribeValue(std::string_view value, std::string& out);

// Why headers, as set (placeholders "[[...]]" allowed where a value may go), cannot go out:
// a List-Unsubscribe target that is no <https:…>, <http:…> or <mailto:…> link, a List-Id that
// is not "Name <id.namespace>", one-click without an https target. Empty when they can.
CCoreText ListHeadersProblem(const std::vector<CHeaderLine>& headers);
// The same for the lines merged for a record, and a list line that cannot be folded into
// lines of 998 octets.
CCoreText MergedListHeadersProblem(const std::vector<CHeaderLine>& headers);
