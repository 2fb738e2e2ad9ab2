// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Added after the merged body of every outgoing mail. It begins with CR LF CR LF and has no
// line end after its last line.
const std::string& MailTrailer();
