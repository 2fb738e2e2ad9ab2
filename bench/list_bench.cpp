#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "project/TavrolinDoc.h"

namespace {

constexpr int kLineBytes = 100;

// A 32000-record tab-delimited list of 100-byte lines in a temporary file, removed at exit.
class CBenchList {
public:
    CBenchList() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrolin-bench-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd >= 0)
            close(fd);
        Path = pattern;
        std::ofstream out(Path, std::ios::binary | std::ios::trunc);
        out << "First\tLast\tEmail\tCity\n";
        for (int i = 0; i < kMaxRecords; ++i) {
            std::string line = "Name" + std::to_string(i) + "\tSurname\tperson" +
                               std::to_string(i) + "@example.com\t";
            line.resize(kLineBytes - 1, 'c');
            out << line << '\n';
        }
    }
    ~CBenchList() { std::filesystem::remove(Path); }
    const std::string& File() const { return Path; }

private:
    std::string Path;
};

const CBenchList& BenchList() {
    static const CBenchList list;
    return list;
}

void BM_LoadList(benchmark::State& state) {
    CTavrolinDoc doc;
    doc.ResetProject();
    for (auto _ : state) {
        doc.LoadList(BenchList().File(), ListTypeTab);
        benchmark::DoNotOptimize(doc.GetRecordCount());
    }
    if (doc.GetRecordCount() != kMaxRecords)
        state.SkipWithError("list not fully indexed");
    state.SetItemsProcessed(state.iterations() * doc.GetRecordCount());
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * doc.GetRecordCount(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond);

void BM_ReadEveryRecord(benchmark::State& state) {
    CTavrolinDoc doc;
    doc.ResetProject();
    doc.SetListType(ListTypeTab);
    if (!doc.LoadList(BenchList().File(), ListTypeTab))
        state.SkipWithError("list not loaded");
    CRecordValues record;
    for (auto _ : state) {
        for (int i = 0; i < doc.GetRecordCount(); ++i) {
            doc.ReadRecord(i, record);
            benchmark::DoNotOptimize(record.Value(2).data());
        }
    }
    state.SetItemsProcessed(state.iterations() * doc.GetRecordCount());
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * doc.GetRecordCount(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadEveryRecord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
