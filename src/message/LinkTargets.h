// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a browser makes of the addresses in an HTML mail, as far as list data may choose them.

// A link or image target that cannot run anything: relative, or of a scheme a mail may link
// to (http, https, mailto, tel, cid). Tabs and line breaks are dropped and leading blanks and
// control bytes skipped first, as a browser does before it reads the scheme; letter case does
// not count.
bool IsSafeLinkTarget(std::string_view url);

// The scheme (lower case) the start of a target already settles, whatever follows it: "" for
// a relative address (a '/', '?' or '#' comes before any ':'), nothing while it is still
// open. Read as IsSafeLinkTarget reads a whole target.
std::optional<std::string> SchemeSettledBy(std::string_view start);

// Schemes whose target is script or a document made of the address itself.
bool IsScriptScheme(std::string_view scheme);

// The URL of every candidate of a srcset value ("a.png 1x, b.png 2x"), as a browser splits it.
std::vector<std::string_view> SrcsetUrls(std::string_view srcset);

// The address a <meta http-equiv="refresh"> content ("5; url=next.html") sends the reader to,
// nothing when it names none.
std::optional<std::string_view> RefreshUrl(std::string_view content);
