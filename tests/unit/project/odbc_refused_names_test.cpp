// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "project/OdbcRefusedNames.h"

namespace {

// Feeds SQL text to CallsNoRefusedFunction and checks both its verdict and the reason it writes
// into the string passed by reference. The three tests cover refused names in many spellings,
// Unicode-escape syntax that could hide a name, and harmless names that merely contain a refused
// one. They share no state: each query gets its own reason string, and a true result means the
// query is accepted. Together they fix the matching as textual, so quoting, letter case, comments
// and string literals do not exempt a name.
TEST(OdbcRefusedNamesTest, FunctionsThatReachFilesLibrariesOrServersAreRefusedHoweverWritten) {
    const struct {
        const char* Sql;
        const char* Named;  // the word the refusal names
    } cases[] = {
        {"SELECT load_extension('./evil.so')", "load_extension"},
        {"SELECT LOAD_EXTENSION('./evil.so')", "load_extension"},
        {"SELECT Load_Extension ('./evil.so')", "load_extension"},
        {"SELECT \"load_extension\"('./evil.so')", "load_extension"},
        {"SELECT [load_extension]('./evil.so')", "load_extension"},
        {"SELECT `load_extension`('./evil.so')", "load_extension"},
        {"SELECT main.load_extension('x')", "load_extension"},
        {"SELECT fts3_tokenizer('simple', x'00')", "fts3_tokenizer"},
        {"SELECT a FROM t INTO OUTFILE '/tmp/x'", "outfile"},
        {"SELECT a FROM t into\n\t outfile '/tmp/x'", "outfile"},
        {"SELECT a FROM t INTO/* a */OUTFILE '/tmp/x'", "outfile"},
        {"SELECT a FROM t INTO -- a\nOUTFILE '/tmp/x'", "outfile"},
        {"SELECT a FROM t INTO # a\nOUTFILE '/tmp/x'", "outfile"},
        {"SELECT a INTO DUMPFILE '/tmp/x' FROM t", "dumpfile"},
        {"SELECT LOAD_FILE('/etc/passwd')", "load_file"},
        {"SELECT 1 /*! , LOAD_FILE('/etc/passwd') */", "load_file"},
        {"SELECT sys_exec('id')", "sys_exec"},
        {"SELECT pg_read_file('/etc/passwd')", "pg_read_file"},
        {"SELECT pg_catalog.\"pg_read_file\"('/etc/passwd')", "pg_read_file"},
        {"SELECT PG_READ_BINARY_FILE('/etc/passwd')", "pg_read_binary_file"},
        {"SELECT * FROM pg_ls_dir('.')", "pg_ls_dir"},
        {"SELECT * FROM pg_ls_waldir()", "pg_ls_waldir"},
        {"SELECT pg_stat_file('x')", "pg_stat_file"},
        {"SELECT pg_file_write('x', 'y', false)", "pg_file_write"},
        {"SELECT lo_import('/etc/passwd')", "lo_import"},
        {"SELECT lo_export(1, '/tmp/x')", "lo_export"},
        {"SELECT * FROM dblink('host=x', 'SELECT 1') AS t(a int)", "dblink"},
        {"SELECT dblink_connect('host=x')", "dblink_connect"},
        {"SELECT DbLink_Exec('x', 'y')", "dblink_exec"},
        {"SELECT query_to_xml('SELECT 1', true, true, '')", "query_to_xml"},
        {"SELECT ts_stat('SELECT v FROM t')", "ts_stat"},
        // Letters some databases fold into ASCII ones: dotless ı, long ſ, the Kelvin sign.
        {"SELECT load_f\xC4\xB1le('/etc/passwd')", "load_file"},
        {"SELECT \xC5\xBFys_exec('id')", "sys_exec"},
        {"SELECT DBLIN\xE2\x84\xAA('x', 'y')", "dblink"},
        // ... and those letters are not taken to join a name up either.
        {"SELECT \xC5\xBFload_extension('x')", "load_extension"},
        // Where removing a comment joins a name up, it counts as well.
        {"SELECT load/**/_extension('x')", "load_extension"},
        // Inside a string or a comment the name is refused too: a query given as text runs.
        {"SELECT 'load_extension'", "load_extension"},
        {"SELECT 1 -- no pg_read_file here", "pg_read_file"},
        {"SELECT 1 AS \"load_file\"", "load_file"},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run lists the failing
    // queries, each printed with its SQL.
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(CallsNoRefusedFunction(c.Sql, why)) << c.Sql;
        // The trailing comma ends the name. Without it, a reason saying "uses dblink_connect,"
        // would also satisfy the row that expects "dblink".
        EXPECT_NE(why.find("uses " + std::string(c.Named) + ","), std::string::npos)
            << c.Sql << ": " << why;
    }
}

// With U& in front, four hex digits after a backslash are a code point: \005f is an underscore, so
// the first query spells pg_read_file without containing that text. The other two hold no refused
// name at all, which shows that the syntax itself is refused, even with a comment between U& and
// the quote.
TEST(OdbcRefusedNamesTest, UnicodeEscapesThatCouldSpellANameAreRefused) {
    for (const char* sql : {"SELECT U&\"pg\\005fread\\005ffile\"('/etc/passwd')",
                            "SELECT u&'\\0041'", "SELECT U&/**/\"x\""}) {
        std::string why;
        EXPECT_FALSE(CallsNoRefusedFunction(sql, why)) << sql;
        // The reason has to mention the escape, so a refusal for some other cause does not pass.
        EXPECT_NE(why.find("Unicode escape"), std::string::npos) << why;
    }
}

// Guards against plain substring matching. For example, download_file contains load_file,
// posts_status contains ts_stat, and in my$load_file the dollar sign counts as part of the name.
// INTO on its own is accepted too, since only OUTFILE or DUMPFILE after it makes it a file write.
TEST(OdbcRefusedNamesTest, NamesThatOnlyContainARefusedOneAreTaken) {
    for (const char* sql : {
             "SELECT * FROM contacts",
             "SELECT download_file, reload_extension FROM t",
             "SELECT load_extension_count, pg_read_files FROM t",
             "SELECT posts_status, outfiles, my$load_file FROM t",
             "SELECT a INTO b FROM t",
             "WITH a AS (SELECT 1) SELECT * FROM a",
         }) {
        std::string why;
        EXPECT_TRUE(CallsNoRefusedFunction(sql, why)) << sql << ": " << why;
    }
}

}  // namespace
