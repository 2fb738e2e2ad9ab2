// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/OdbcTableCatalog.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/AtomicFile.h"
#include "project/ListSource.h"
#include "project/RecordStatus.h"

namespace fs = std::filesystem;

namespace {

// The catalog's tables and views as Table= names them. MariaDB joins text with CONCAT (its ||
// is a logical or).
std::string CatalogQuery(OdbcDriverFamily family) {
    switch (family) {
        case OdbcDriverFamily::Sqlite:
            return "SELECT name FROM sqlite_master\n"
                   "WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite_%'\n"
                   "ORDER BY name";
        case OdbcDriverFamily::MariaDb:
            return "SELECT CONCAT(table_schema, '.', table_name) FROM information_schema.tables\n"
                   "WHERE table_schema NOT IN ('information_schema', 'mysql',\n"
                   "'performance_schema', 'sys')\n"
                   "ORDER BY table_schema, table_name";
        default:
            return "SELECT table_schema || '.' || table_name FROM information_schema.tables\n"
                   "WHERE table_schema NOT IN ('pg_catalog', 'information_schema')\n"
                   "ORDER BY table_schema, table_name";
    }
}

// A file of the user's own for the catalog's DSN while it is read, removed on leaving.
class CTemporaryDsn {
public:
    explicit CTemporaryDsn(const std::string& text) {
        std::error_code ec;
        std::string name = (fs::temp_directory_path(ec) / "tavrolin-catalog-XXXXXX").string();
        const int fd = mkstemp(name.data());
        if (fd < 0)
            return;
        close(fd);
        Path = name;
        if (!WriteFileAtomically(Path, text))
            Path.clear();
    }
    ~CTemporaryDsn() {
        if (!Path.empty()) {
            std::error_code ec;
            fs::remove(Path, ec);
        }
    }
    CTemporaryDsn(const CTemporaryDsn&) = delete;
    CTemporaryDsn& operator=(const CTemporaryDsn&) = delete;
    std::string Path;
};

}  // namespace

CResult ListOdbcTables(const COdbcDsnPlan& plan, const std::string& password,
                       std::vector<std::string>& tables) {
    tables.clear();
    COdbcDsnPlan catalog = plan;
    catalog.Table.clear();
    catalog.Query = CatalogQuery(plan.Family);
    std::string text;
    std::string why;
    if (!WriteOdbcDsnText(catalog, "", text, why))
        return CResult::Failure(ErrorKind::LocalFile, 0, CCoreText::Plain(why));
    const CTemporaryDsn file(text);
    if (file.Path.empty())
        return CResult::Failure(ErrorKind::LocalFile, 0,
                                CCoreText(TextId::TemporaryFileNotWritten));
    // The person named this database in the builder just now: nothing to confirm.
    CListSpec where{file.Path, ListTypeOdbc,
                    0,         password,
                    "",        [](const std::string&, const std::string&) { return true; }};
    CListLoad load = LoadListSource(where, false);
    if (!load.Ok()) {
        // Said of the database, not of the file that named it for the moment.
        const CCoreText& said = load.Result.Sentence;
        if (said.Id == TextId::ListCannotBeRead && said.Arguments().size() == 2)
            load.Result.Sentence = CCoreText(TextId::TablesNotListed, said.Arguments()[1]);
        return load.Result;
    }
    std::vector<std::vector<std::string>> rows;
    CResult read = load.Source->ReadValuesRange(0, load.Source->RecordCount(), rows);
    if (read.Failed())
        return read;
    for (auto& row : rows)
        if (!row.empty() && !row[0].empty())
            tables.push_back(std::move(row[0]));
    return {};
}
