// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and reading back a 32000-record list: tab-delimited text, a spreadsheet's CSV and a
// SQLite table through ODBC. The CSV load is reported against the tab load of the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "document/TavrolinDoc.h"

namespace fs = std::filesystem;

namespace {

// Generates one set of records in up to three forms (tab text, CSV, SQLite through ODBC) and times
// CTavrolinDoc loading them and reading them back. A benchmark asks for its list's path before its
// timed loop starts; the first request writes the files into a shared temporary folder, and later
// ones get the remembered path. RunLoad and RunReadEveryRecord then do the timed work for all
// three types. The results pass through CRatioReporter, which keeps one time per benchmark and
// prints the load ratios after the normal report.
constexpr int kLineBytes = 100;

// A folder in the temporary folder, removed at exit.
class CBenchFolder {
public:
    CBenchFolder() {
        // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer; the
        // pattern holds the real folder name only after it succeeds.
        std::string pattern = (fs::temp_directory_path() / "tavrolin-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            Path = pattern;
    }
    ~CBenchFolder() {
        // The error_code overload reports a failed removal without throwing, as an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    std::string File(const std::string& name) const { return (fs::path(Path) / name).string(); }

private:
    std::string Path;
};

// Created on the first call and destroyed after main returns, so the files outlast every benchmark
// that reads them.
const CBenchFolder& Folder() {
    static const CBenchFolder folder;
    return folder;
}

// Record i's four values, padded so its line is about kLineBytes long.
void Record(int i, std::string& first, std::string& last, std::string& email, std::string& city) {
    first = "Name" + std::to_string(i);
    // Every tenth, as spreadsheets write them, holds a comma.
    last = i % 10 == 0 ? "Surname, Jr." : "Surname";
    email = "person" + std::to_string(i) + "@example.com";
    // The 3 stands for the separators between four values. Record 0 has 5 + 12 + 19 + 3 = 39
    // bytes, so city gets 60 and the line is 99 bytes plus its newline. The comparison also keeps
    // the unsigned subtraction from wrapping; values that fill the line leave a city of one
    // character.
    const std::size_t used = first.size() + last.size() + email.size() + 3;
    city.assign(used < kLineBytes - 1 ? kLineBytes - 1 - used : 1, 'c');
}

std::string TabList() {
    // The library may call a benchmark function several times while it settles on an iteration
    // count; the static keeps the file from being written again. The stream closes as the lambda
    // returns, so the list is complete before its path is handed out.
    static const std::string path = [] {
        const std::string file = Folder().File("list.txt");
        std::ofstream out(file, std::ios::binary);
        out << "First\tLast\tEmail\tCity\n";
        std::string first, last, email, city;
        for (int i = 0; i < kMaxRecords; ++i) {
            Record(i, first, last, email, city);
            out << first << '\t' << last << '\t' << email << '\t' << city << '\n';
        }
        return file;
    }();
    return path;
}

// The same records as a spreadsheet exports them: CRLF, values with a comma quoted.
std::string CsvList() {
    static const std::string path = [] {
        const std::string file = Folder().File("list.csv");
        std::ofstream out(file, std::ios::binary);
        out << "First,Last,Email,City\r\n";
        std::string first, last, email, city;
        for (int i = 0; i < kMaxRecords; ++i) {
            Record(i, first, last, email, city);
            if (last.find(',') != std::string::npos)
                last = '"' + last + '"';
            // Dropping two characters of city offsets the CRLF and quotes: lines come to 99 bytes,
            // or 101 with a quoted surname. substr throws if city is shorter than two, so
            // kLineBytes must leave room for it.
            out << first << ',' << last << ',' << email << ',' << city.substr(2) << "\r\n";
        }
        return file;
    }();
    return path;
}

// The same records in a SQLite table, with a file DSN naming it, and the driver registered in
// an odbcinst.ini of the benchmark's own. "" when libsqliteodbc or sqlite3 is missing.
std::string SqliteDsn() {
    static const std::string path = []() -> std::string {
        std::string driver;
        std::error_code ec;
        for (fs::recursive_directory_iterator it("/usr/lib", ec), end; !ec && it != end;
             it.increment(ec)) {
            // Entries down to depth 3 are looked at, but nothing below them, which keeps the walk
            // short. An error ends the walk with whatever was found so far.
            if (it.depth() > 2)
                it.disable_recursion_pending();
            if (it->path().filename() == "libsqlite3odbc.so")
                driver = it->path().string();
        }
        if (driver.empty() || !fs::exists("/usr/bin/sqlite3"))
            return "";
        std::ofstream(Folder().File("odbcinst.ini"))
            << "[Bench SQLite3]\nDriver=" << driver << "\n";
        // unixODBC looks for odbcinst.ini in the folder this variable names, so it must be set
        // before the first ODBC load. It holds for the whole process.
        setenv("ODBCSYSINI", Folder().File("").c_str(), 1);
        const std::string sql = Folder().File("make.sql");
        {
            // The block closes the stream, so the script is fully on disk before sqlite3 reads it.
            std::ofstream out(sql);
            // One transaction around all the inserts; otherwise SQLite would commit each row by
            // itself, which is far slower.
            out << "CREATE TABLE contacts (First TEXT, Last TEXT, Email TEXT, City TEXT);\n"
                   "BEGIN;\n";
            std::string first, last, email, city;
            for (int i = 0; i < kMaxRecords; ++i) {
                Record(i, first, last, email, city);
                // Record never produces an apostrophe, so the values need no escaping inside the
                // SQL quotes.
                out << "INSERT INTO contacts VALUES ('" << first << "','" << last << "','" << email
                    << "','" << city << "');\n";
            }
            out << "COMMIT;\n";
        }
        const std::string command =
            "/usr/bin/sqlite3 " + Folder().File("list.db") + " < " + sql + " >/dev/null";
        if (std::system(command.c_str()) != 0)
            return "";
        const std::string dsn = Folder().File("list.dsn");
        std::ofstream(dsn) << "[ODBC]\nDriver=Bench SQLite3\nDatabase=list.db\nTable=contacts\n";
        return dsn;
    }();
    return path;
}

void RunLoad(benchmark::State& state, const std::string& path, int type) {
    if (path.empty()) {
        state.SkipWithError("libsqliteodbc or sqlite3 is not installed");
        return;
    }
    CTavrolinDoc doc;
    doc.ResetProject();
    for (auto _ : state) {
        doc.LoadList(path, type);
        benchmark::DoNotOptimize(doc.GetRecordCount());
    }
    // Checked once, outside the timed loop: a partial load would look fast, so it is reported as
    // an error instead of a time.
    if (doc.GetRecordCount() != kMaxRecords)
        state.SkipWithError(("list not fully loaded: " + doc.GetListError()).c_str());
    // Counts records, not loads: 10 iterations over 32000 records give 320000 items, so the report
    // shows records per second.
    state.SetItemsProcessed(state.iterations() * doc.GetRecordCount());
}

void RunReadEveryRecord(benchmark::State& state, const std::string& path, int type) {
    if (path.empty()) {
        state.SkipWithError("libsqliteodbc or sqlite3 is not installed");
        return;
    }
    CTavrolinDoc doc;
    doc.ResetProject();
    doc.SetListType(type);
    // An error set before the loop makes the library run it zero times, so no read is timed on a
    // list that failed to load.
    if (!doc.LoadList(path, type))
        state.SkipWithError("list not loaded");
    CRecordValues record;
    for (auto _ : state) {
        for (int i = 0; i < doc.GetRecordCount(); ++i) {
            doc.ReadRecord(i, record);
            benchmark::DoNotOptimize(record.Value(2).data());
        }
    }
    state.SetItemsProcessed(state.iterations() * doc.GetRecordCount());
}

void BM_LoadList(benchmark::State& state) {
    RunLoad(state, TabList(), ListTypeTab);
}
// The ratios divide times already converted to each benchmark's unit, so the load benchmarks must
// share the same one. The function's name is also the key Finalize looks up.
BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond);

void BM_LoadCsvList(benchmark::State& state) {
    RunLoad(state, CsvList(), ListTypeCsv);
}
BENCHMARK(BM_LoadCsvList)->Unit(benchmark::kMillisecond);

void BM_LoadOdbcSqliteList(benchmark::State& state) {
    RunLoad(state, SqliteDsn(), ListTypeOdbc);
}
BENCHMARK(BM_LoadOdbcSqliteList)->Unit(benchmark::kMillisecond);

void BM_ReadEveryRecord(benchmark::State& state) {
    RunReadEveryRecord(state, TabList(), ListTypeTab);
}
BENCHMARK(BM_ReadEveryRecord)->Unit(benchmark::kMillisecond);

void BM_ReadEveryCsvRecord(benchmark::State& state) {
    RunReadEveryRecord(state, CsvList(), ListTypeCsv);
}
BENCHMARK(BM_ReadEveryCsvRecord)->Unit(benchmark::kMillisecond);

void BM_ReadEveryOdbcRecord(benchmark::State& state) {
    RunReadEveryRecord(state, SqliteDsn(), ListTypeOdbc);
}
BENCHMARK(BM_ReadEveryOdbcRecord)->Unit(benchmark::kMillisecond);

// The console report, and then each load beside the tab load of the same run (the medians,
// when the runs are repeated).
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            // Failed runs are left out, so they get no ratio. A plain run counts only until a
            // median is known: repeats of 40, 41 and 46 ms leave 46, which the median 41 then
            // replaces.
            if (run.error_occurred || (aggregate && run.aggregate_name != "median") ||
                (!aggregate && Medians.count(run.run_name.function_name)))
                continue;
            Times[run.run_name.function_name] = run.GetAdjustedRealTime();
            if (aggregate)
                Medians.insert(run.run_name.function_name);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Without a tab load, as when a filter leaves it out, there is nothing to divide by. With
        // 40 ms for tab and 60 ms for CSV the line shows 1.5.
        const auto tab = Times.find("BM_LoadList");
        if (tab == Times.end())
            return;
        for (const auto& [name, target] :
             {std::pair<std::string, const char*>{"BM_LoadCsvList", " (target: at most 1.5)"},
              {"BM_LoadOdbcSqliteList", ""}}) {
            const auto other = Times.find(name);
            if (other != Times.end())
                GetOutputStream() << name << " / BM_LoadList: " << other->second / tab->second
                                  << target << "\n";
        }
    }

private:
    std::map<std::string, double> Times;
    std::set<std::string> Medians;
};

}  // namespace

int main(int argc, char** argv) {
    // Initialize takes the library's own flags out of argv, so whatever remains is unknown and
    // stops the run. A benchmark skipped with an error still leaves the exit code at 0.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
