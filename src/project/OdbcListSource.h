#pragma once

#include <string>

#include "project/ListSource.h"

// Lists of type ODBC (ListTypeOdbc): dsnPath is an ODBC file DSN (OdbcDsnFile.h). The rows of
// its table or query are the records, their column names the field names; the rows are read
// once, as text, and held in memory.
CListLoad LoadOdbcList(const std::string& dsnPath, bool namesOnly);
