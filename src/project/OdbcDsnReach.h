// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "project/OdbcDsnFile.h"

// What a project's ODBC list reaches beyond the project's own folder, so that the person who
// opens a project made by someone else is asked before it connects anywhere.

// "" when dsn stays inside projectFolder: a SQLite DSN without DSN= whose Database= file lies
// inside it, symbolic links followed. Else what it reaches, as a fragment of a sentence:
// 'the data source "Contacts" of your ODBC settings', 'the PostgreSQL database "contacts" on
// db.example:5432', 'the SQLite database /home/ann/x.db'. Every server and every DSN= reaches
// outside. Database= should already be made absolute (ResolveDatabasePath); a relative one is
// taken as the driver takes it, from the current folder. Asks the driver manager for the
// driver's family.
std::string DsnReachDescription(const COdbcDsn& dsn, const std::string& projectFolder);

// Asked before connecting to what DsnReachDescription names (dataSource), with the rows it
// would read ("Table=contacts" or "Query=SELECT ..."): true lets the list load.
using CDsnApproval =
    std::function<bool(const std::string& dataSource, const std::string& tableOrQuery)>;
