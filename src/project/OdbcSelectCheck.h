// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Whether sql is one SELECT statement (WITH ... SELECT included): it begins with SELECT or WITH
// and holds no ';' outside quotes and comments, but for one at its end. That holds however the
// databases Tavrolin knows read quotes and comments (MySQL's backslashes, # and /*! */,
// PostgreSQL's nested comments, $$ quotes and E'' strings), so none runs a second statement.
// False with why.
bool IsSingleSelect(const std::string& sql, std::string& why);
