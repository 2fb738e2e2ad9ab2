// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "project/ListSource.h"
#include "project/OdbcDsnReach.h"

// Lists of type ODBC (ListTypeOdbc): dsnPath is an ODBC file DSN (OdbcDsnFile.h). The rows of
// its table or query are the records, their column names the field names; the rows are read
// once, as text, and held in memory. password is for a DSN that names a user (UID=) but no
// password; "" looks for it in the secret service.
//
// The DSN is checked before anything is loaded or connected: its Driver= must be a registered
// driver (OdbcDriverFamily.h), its keys ones its driver is given (OdbcDsnKeys.h), its Query=
// one SELECT (OdbcSelectCheck.h) without refused functions (OdbcRefusedNames.h). A DSN that
// reaches beyond projectFolder (OdbcDsnReach.h) loads only when approve says yes. A SQLite
// connection runs with PRAGMA query_only. A cancel of the waits for the database gives a
// failure that says the load was cancelled.
CListLoad LoadOdbcList(const std::string& dsnPath, const std::string& password, bool namesOnly,
                       const std::string& projectFolder, const CDsnApproval& approve,
                       const CCancelWait& cancel = CCancelWait(nullptr));
