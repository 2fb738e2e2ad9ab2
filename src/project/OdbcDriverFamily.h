// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/CoreText.h"
#include "project/OdbcDsnFile.h"

// The kinds of ODBC driver whose connection keys Tavrolin knows, and so passes on (see
// OdbcDsnKeys.h). A driver of no known family is given only the generic keys.
enum class OdbcDriverFamily { Unknown, Sqlite, Postgres, MariaDb };

// "the SQLite driver", "the PostgreSQL driver", ..., for messages.
CCoreText DriverFamilyName(OdbcDriverFamily family);

// The family of a driver by its library file (libsqlite3odbc.so, psqlodbcw.so, libmaodbc.so,
// libmyodbc8w.so, ...), else by its registered name ("SQLite3", "PostgreSQL Unicode",
// "MariaDB Unicode", "MySQL ODBC 8.0 ..."). The library decides where both are known, as it is
// what gets loaded.
OdbcDriverFamily DriverFamilyOf(const std::string& library, const std::string& name);

// The family of the driver dsn connects with: its Driver=, else the driver odbc.ini names for
// its DSN= data source. Asks the driver manager.
OdbcDriverFamily DsnDriverFamily(const COdbcDsn& dsn);

// The driver dsn connects with, as DsnDriverFamily finds it (a registered name, or the library
// file odbc.ini names), or "".
std::string DsnDriverName(const COdbcDsn& dsn);

// Whether the driver registered as name is an ANSI one, by the word ANSI in its name
// ("PostgreSQL ANSI", "MariaDB ANSI"): it takes and gives text as bytes, not UTF-16.
bool IsAnsiDriverName(const std::string& name);

// Whether the driver is spoken to through ODBC's narrow calls, in UTF-8: an ANSI driver by its
// name, and SQLite's, which has no wide calls (the driver manager would pass it wide text
// narrowed to Latin-1) and whose narrow text is UTF-8.
bool TakesTextAsBytes(OdbcDriverFamily family, const std::string& name);

// Whether the family's Database= names a file (SQLite) rather than a server's database.
bool NamesDatabaseFile(OdbcDriverFamily family);

// Whether every Driver= of dsn is the name of a driver in registered (case-insensitive), and
// it does not name both a Driver= and a DSN=. Anything else would have the driver manager take
// the value as a library file to load. False with why, listing the registered drivers; a name
// that is not registered is said to be a driver not installed, with the Debian package of a
// known one ("install libsqliteodbc").
bool CheckDsnDriver(const COdbcDsn& dsn, const std::vector<std::string>& registered,
                    std::string& why);

// Whether the driver odbc.ini names for a data source, given as a name rather than a library
// file, is one of registered. False with why, as CheckDsnDriver says it.
bool CheckDataSourceDriver(const std::string& driver, const std::vector<std::string>& registered,
                           std::string& why);
