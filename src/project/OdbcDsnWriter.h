// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "project/OdbcDriverFamily.h"

// What the DSN builder asks for: a registered driver, then where its database is, and the
// rows that are the list. No password: it is asked for when the list is read, and kept by the
// secret service, never in a file that travels with a project.
struct COdbcDsnPlan {
    std::string Driver;  // a registered driver's name
    OdbcDriverFamily Family = OdbcDriverFamily::Unknown;
    // A file driver (NamesDatabaseFile): the database file, as chosen.
    std::string DatabaseFile;
    // A server driver.
    std::string Server;
    std::string Port;  // "" for the driver's default
    std::string Database;
    std::string User;  // "" to log in without a name
    // One of the two: a table or view ("schema.table" too), or a SELECT (lines kept).
    std::string Table;
    std::string Query;
};

// The text of the file DSN for plan, to be written as a file in dsnFolder: the key names of
// the driver's family, a database file inside that folder named relative to it (so the
// project folder can move), and a query over several lines as indented continuation lines.
// False with why (for "The data source cannot be written: <why>.") when plan cannot be
// written so: no driver, a family whose keys Tavrolin does not know, no database, neither or
// both of a table and a query, or a line break where one value must stay on one line.
bool WriteOdbcDsnText(const COdbcDsnPlan& plan, const std::string& dsnFolder, std::string& text,
                      std::string& why);
