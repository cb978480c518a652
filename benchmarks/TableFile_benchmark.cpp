// Reading a CSV table of a million pairs with an id column and a header, as
// a spreadsheet exports it: decoding, cutting, header and column detection,
// the pairs, the checks and the summary. BM_ReadDataFile reads the same
// number of pairs in the marker format.
#include <benchmark/benchmark.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/TableReader.h"
#include "benchmarks/BenchData.h"

namespace {

std::string WriteTable(int pairs)
{
    const Kestrane::DataSet data = Kestrane::bench::CorrelatedPairs(pairs);
    const auto path = std::filesystem::temp_directory_path() / "kestrane-bench-table.csv";
    std::ofstream out(path, std::ios::binary);
    out << "id,x,y\n";
    char buf[32];
    std::string line;
    for (int i = 0; i < data.n(); ++i) {
        line = std::to_string(i + 1);
        for (int k = 0; k < 2; ++k) {
            line += ',';
            line.append(buf, std::to_chars(buf, buf + sizeof buf, data.row(i)[k]).ptr);
        }
        line += '\n';
        out << line;
    }
    return path.string();
}

void BM_ReadTableFile(benchmark::State& state)
{
    const int pairs = static_cast<int>(state.range(0));
    const std::string path = WriteTable(pairs);
    for (auto _ : state) {
        auto result = Kestrane::ReadTableFile(path, "x,y");
        if (!std::holds_alternative<Kestrane::TablePairs>(result))
            state.SkipWithError("the benchmark table was refused");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * pairs);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadTableFile)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
