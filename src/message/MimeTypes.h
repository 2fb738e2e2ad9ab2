// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The MIME type an attachment is sent as, from its file name's extension (letter case
// ignored); "application/octet-stream" for anything not in the table.
std::string MimeTypeForFile(const std::string& fileName);
