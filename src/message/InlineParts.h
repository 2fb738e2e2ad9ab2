// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// An attachment the HTML shows in place: its index among the attachments and the Content-ID
// it goes out with (no angle brackets).
struct CInlinePart {
    std::size_t Attachment;
    std::string ContentId;
};

// The attachments that a cid: link of html names by file name (fileNames: each attachment's,
// UTF-8; the link's %XX escapes decoded), each given a new Content-ID of message-id form,
// "logo.png.RANDOM@domain" with the domain of returnAddress; every such link in html is
// rewritten to name that id. A link in an attribute value or a style's url() counts, not text.
std::vector<CInlinePart> TakeInlineParts(std::string& html,
                                         const std::vector<std::string>& fileNames,
                                         const std::string& returnAddress);
