// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/Result.h"
#include "project/OdbcDsnWriter.h"

// The tables and views of the database plan names (its Table= and Query= aside), as a Table=
// value names them: "contacts" for SQLite, "schema.table" for a server, the server's own
// catalogs left out. Read the way a list is read, through a read-only session; password is
// the login's, used for this connection only. A failure says why in the driver's words.
CResult ListOdbcTables(const COdbcDsnPlan& plan, const std::string& password,
                       std::vector<std::string>& tables);
