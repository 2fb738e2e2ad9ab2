// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// MessageAttachment holds the attached files as one text: paths separated by ";". A single
// path is stored as itself, so older message files read unchanged. Blanks around each path
// are dropped, as are empty entries; a path that itself holds ";" cannot be attached.
inline constexpr char kAttachmentSeparator = ';';

std::vector<std::string> SplitAttachmentList(const std::string& text);
std::string JoinAttachmentList(const std::vector<std::string>& paths);
