// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "project/ListSource.h"

// Lists of type ODBC (ListTypeOdbc): dsnPath is an ODBC file DSN (OdbcDsnFile.h). The rows of
// its table or query are the records, their column names the field names; the rows are read
// once, as text, and held in memory. password is for a DSN that names a user (UID=) but no
// password; "" looks for it in the secret service.
CListLoad LoadOdbcList(const std::string& dsnPath, const std::string& password, bool namesOnly);
