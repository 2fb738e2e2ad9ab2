// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CoreText.h"

// The largest file attached to a mail.
inline constexpr std::uintmax_t kMaxAttachmentBytes = std::uintmax_t{50} * 1024 * 1024;

// True when path resolves (links followed) to a file outside every one of folders.
bool LiesOutsideFolders(const std::string& path, const std::vector<std::string>& folders);

// Why the file at path cannot be attached (a phrase for "The attachment file ... is %2."), or
// an empty text when it can: it must be a regular file (links
// followed) of at most kMaxAttachmentBytes. A path made from list data must also lie, links
// followed, inside one of allowedFolders, so a list cannot attach /etc/passwd or a key file
// to a mail that goes to an address in the same list. size receives the file's size.
CCoreText AttachmentProblem(const std::string& path, bool fromListData,
                            const std::vector<std::string>& allowedFolders,
                            std::uintmax_t* size = nullptr);
