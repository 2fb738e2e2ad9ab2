// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "project/OdbcDriverFamily.h"
#include "project/OdbcDsnFile.h"

// Which keys of a file DSN reach the driver. A DSN file comes with a project, from anyone, and
// some keys of some drivers load libraries, run SQL on connecting or write files (SQLite's
// LoadExt=, psqlODBC's ConnSettings=, MariaDB's INITSTMT= and PLUGIN_DIR=, trace and log
// files, the driver manager's SAVEFILE= and FILEDSN=). So only the keys known to be harmless
// for the driver's family pass: Driver=, DSN=, UID= and PWD= for every driver, and a list of
// its own for each family.

// Whether every key of dsn is one that family's driver is given, each setting named once
// (aliases such as Server= and Servername= count as one). Keys are case-insensitive. False
// with why naming the first key that is not.
bool CheckDsnKeys(const COdbcDsn& dsn, OdbcDriverFamily family, CCoreText& why);
