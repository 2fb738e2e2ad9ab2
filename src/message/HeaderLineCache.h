// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The From and Subject header lines for realName <returnAddress> and subject, byte for byte as
// the general writer encodes and folds them, each ended by CR LF. A send run passes the same
// three values for every record, so the lines of the last call are kept (one per thread).
// Null when the general writer's text holds no such lines.
const std::string* SenderAndSubjectLines(const std::string& realName,
                                         const std::string& returnAddress,
                                         const std::string& subject);
