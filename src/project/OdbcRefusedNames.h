// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Whether a list's Query= holds none of the names of what a query must not do: load a library
// (SQLite's load_extension), read, write or list files of the database's machine (LOAD_FILE,
// INTO OUTFILE / DUMPFILE, pg_read_file, pg_ls_dir, lo_import, lo_export, ...), run a query
// given as text (query_to_xml, ts_stat) or reach another server (dblink and its dblink_*
// functions).
//
// A name counts as a word of its own (dblink, pg_ls_ and query_to_xml also as the start of
// one) in any letter case, wherever it stands: in the code, quoted as an identifier
// ("load_extension"), inside a string literal or a comment alike, and also where removing the
// comments joins it up. The text is not parsed for one dialect, so nothing that one database
// reads differently (MySQL's /*! ... */ or # comments) hides a name; the price is that a value
// which merely holds such a name is refused too. OUTFILE and DUMPFILE are refused on their own,
// as MySQL writes files only with them after INTO, whatever stands between. PostgreSQL's
// U&"..." and U&'...' are refused, as their escapes could spell any name. False with why.
bool CallsNoRefusedFunction(const std::string& sql, std::string& why);
