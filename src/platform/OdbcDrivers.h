// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// What the ODBC driver manager (unixODBC) has registered: the drivers of odbcinst.ini and the
// data sources of the user's and the system's odbc.ini. Read anew on every call, so a driver
// installed meanwhile is seen.

// The names of the registered drivers, in the driver manager's order.
std::vector<std::string> RegisteredOdbcDrivers();

// The library file odbcinst.ini names (its Driver= entry) for the driver called name, or "".
std::string OdbcDriverLibrary(const std::string& name);

// The Driver= entry of the data source called name in odbc.ini (a driver's name or a library
// file), or "" when there is no such data source.
std::string OdbcDataSourceDriver(const std::string& name);
