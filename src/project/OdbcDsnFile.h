// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/CoreText.h"

// A list of type ODBC is named by an ODBC file DSN: a text file whose [ODBC] section holds the
// keys of the connection (DRIVER= and DATABASE=, or DSN= naming a source of odbc.ini, UID=,
// PWD=, ...). Tavrolin reads keys of its own there and passes them on to no driver:
//   Table=           the table or view whose rows are the list, or
//   Query=           one SELECT statement that gives the list;
//   ConnectTimeout=  seconds that connecting and logging in may take (30 unless given),
//   QueryTimeout=    seconds that the query and fetching its rows may take (120 unless given).
// A line that begins with a blank or a tab continues the value of the key on the line before,
// so a query may take several lines:
//   Query=SELECT email, first
//     FROM contacts
//     WHERE active
// Nothing in it is run as a command: a project folder may come from someone else.
struct COdbcDsn {
    std::vector<std::pair<std::string, std::string>> Keys;  // passed on, in file order
    std::string Table;
    std::string Query;
    int ConnectTimeoutSeconds = 30;
    int QueryTimeoutSeconds = 120;

    // The value of key (case-insensitive) among Keys, or "".
    std::string Value(const std::string& key) const;
    bool Has(const std::string& key) const;
};

// Reads the [ODBC] section of a file DSN's text. False with error saying what is wrong (for
// "The list ... cannot be read: <error>.").
bool ParseOdbcDsn(const std::string& text, COdbcDsn& dsn, CCoreText& error);
// The same with the reason in English words.
bool ParseOdbcDsn(const std::string& text, COdbcDsn& dsn, std::string& error);

// A relative DATABASE= path (one naming a file beside the DSN, or holding a '/' or '.') made
// absolute against folder, the DSN file's folder; other values stay as they are. Only for a
// driver whose database is a file (NamesDatabaseFile): a server's database name is passed as
// it is given.
void ResolveDatabasePath(COdbcDsn& dsn, const std::string& folder);

// Where the secret service keeps the data source's password: the DSN= name, else the server
// and database ("db.example/contacts").
std::string PasswordSource(const COdbcDsn& dsn);

// KEY=value;KEY=value... for SQLDriverConnect; values holding a ';' or a brace in braces.
// False with error for a value that cannot be passed on that way.
bool BuildConnectionString(const COdbcDsn& dsn, std::string& connection, std::string& error);
