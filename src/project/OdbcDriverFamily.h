// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "project/OdbcDsnFile.h"

// The kinds of ODBC driver whose connection keys Tavrolin knows, and so passes on (see
// OdbcDsnKeys.h). A driver of no known family is given only the generic keys.
enum class OdbcDriverFamily { Unknown, Sqlite, Postgres, MariaDb };

// "the SQLite driver", "the PostgreSQL driver", ..., for messages.
std::string DriverFamilyName(OdbcDriverFamily family);

// The family of a driver by its library file (libsqlite3odbc.so, psqlodbcw.so, libmaodbc.so,
// libmyodbc8w.so, ...), else by its registered name ("SQLite3", "PostgreSQL Unicode",
// "MariaDB Unicode", "MySQL ODBC 8.0 ..."). The library decides where both are known, as it is
// what gets loaded.
OdbcDriverFamily DriverFamilyOf(const std::string& library, const std::string& name);

// The family of the driver dsn connects with: its Driver=, else the driver odbc.ini names for
// its DSN= data source. Asks the driver manager.
OdbcDriverFamily DsnDriverFamily(const COdbcDsn& dsn);

// Whether every Driver= of dsn is the name of a driver in registered (case-insensitive), and
// it does not name both a Driver= and a DSN=. Anything else would have the driver manager take
// the value as a library file to load. False with why, listing the registered drivers.
bool CheckDsnDriver(const COdbcDsn& dsn, const std::vector<std::string>& registered,
                    std::string& why);
