// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/Mailbox.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <string_view>

#include "message/MimeLibrary.h"
#include "project/AddressCheck.h"
#include "project/HeaderValue.h"

namespace {

// GMime ends the list at a ";" outside a group, dropping whatever follows; people separate
// addresses with it all the same.
std::string SemicolonsAsCommas(const std::string& text) {
    std::string result = text;
    bool quoted = false;
    int angle = 0;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const char c = result[i];
        if (quoted) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '<') {
            ++angle;
        } else if (c == '>' && angle > 0) {
            --angle;
        } else if (c == ';' && angle == 0) {
            result[i] = ',';
        }
    }
    return result;
}

// True when some "(" in text opens a comment that the text never closes, counted as GMime
// counts comments: nested, with a backslash escaping the next character. GMime 3.2 drops
// (and leaks) an address followed by such a comment, and drops every address after it, so
// the list would lose addresses silently. Every "(" counts, even one within quotes or
// brackets: after a token it cannot read, GMime skips ahead to the next comma and may take
// any of them as a comment's start.
bool OpensUnclosedComment(std::string_view text) {
    // Read from the end: lowest[i] is the lowest depth change a scan from i reaches (0 at
    // the start); a comment opened at i closes when lowest[i + 1] is -1 or less.
    int lowestAfter = 0;     // lowest[i + 1]
    int lowestAfterTwo = 0;  // lowest[i + 2]
    for (std::size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        if (c == '(' && lowestAfter >= 0)
            return true;
        int lowest = 0;
        if (c == '\\' && i + 1 < text.size()) {
            lowest = lowestAfterTwo;  // the escaped character counts for nothing
        } else {
            const int step = c == '(' ? 1 : c == ')' ? -1 : 0;
            lowest = std::min(0, step + lowestAfter);
        }
        lowestAfterTwo = lowestAfter;
        lowestAfter = lowest;
    }
    return false;
}

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

std::vector<CMailbox> ParseAddressList(const std::string& text) {
    if (IsBlank(text))
        return {};
    const std::vector<CMailbox> unusable = {{"", text}};
    // A raw line break would be taken as the start of another header.
    if (HoldsLineBreakOrNul(text) || OpensUnclosedComment(text))
        return unusable;
    EnsureMimeLibrary();
    GObjectPtr<InternetAddressList> list(
        internet_address_list_parse(nullptr, SemicolonsAsCommas(text).c_str()));
    if (!list || internet_address_list_length(list.get()) == 0)
        return unusable;
    std::vector<CMailbox> mailboxes;
    for (int i = 0; i < internet_address_list_length(list.get()); ++i) {
        InternetAddress* address = internet_address_list_get_address(list.get(), i);
        if (!INTERNET_ADDRESS_IS_MAILBOX(address))
            return unusable;
        const char* name = internet_address_get_name(address);
        const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
        mailboxes.push_back({name ? name : "", addr ? addr : ""});
    }
    return mailboxes;
}

bool IsUsableListAddress(const std::string& address) {
    return IsValidAddress(address) && !HoldsLineBreakOrNul(address) &&
           address.find_first_of(" \t,;:<>()[]\"\\") == std::string::npos;
}
