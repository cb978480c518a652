// Reading a CSV table of a million pairs with an id column and a header, as
// a spreadsheet exports it: decoding, cutting, header and column detection,
// the pairs, the checks and the summary, with the columns named or taken by
// default. BM_ReadDataFile reads the same
// number of pairs in the marker format. BM_ReadSparseTable reads a table
// whose rows are mostly empty fields, the shape that costs a reader the
// most bookkeeping per byte, and counts the bytes the table holds per byte
// of its file.
#include <benchmark/benchmark.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>

#include "benchmarks/BenchData.h"
#include "input/TableReader.h"

namespace {

std::string WriteTable(int pairs, const char* header = "id,x,y\n")
{
    const Kestrane::DataSet data = Kestrane::bench::CorrelatedPairs(pairs);
    const auto path = std::filesystem::temp_directory_path() / "kestrane-bench-table.csv";
    std::ofstream out(path, std::ios::binary);
    out << header;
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
        if (!result.has_value())
            state.SkipWithError("the benchmark table was refused");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * pairs);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadTableFile)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same table with its columns taken by default, "id" left out for its
// name; and under a header that does not name it, "serial", left out for
// its values, which are read in every row.
void BM_ReadTableFileDefaultColumns(benchmark::State& state)
{
    const int pairs = 1000000;
    const std::string path = WriteTable(pairs, state.range(0) == 0 ? "id,x,y\n" : "serial,x,y\n");
    for (auto _ : state) {
        auto result = Kestrane::ReadTableFile(path);
        if (!result.has_value())
            state.SkipWithError("the benchmark table was refused");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * pairs);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadTableFileDefaultColumns)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A small table, then `rows` rows of `width` empty fields.
std::string WriteSparseTable(int rows, int width)
{
    const auto path = std::filesystem::temp_directory_path() / "kestrane-bench-sparse.csv";
    std::ofstream out(path, std::ios::binary);
    out << "x,y\n157.8,48.9\n189.1,94.3\n160.0,54.2\n155.4,62.7\n";
    const std::string row = std::string(static_cast<std::size_t>(width - 1), ',') + "\n";
    for (int i = 0; i < rows; ++i)
        out << row;
    return path.string();
}

void BM_ReadSparseTable(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int rows = (64 << 20) / width;
    const std::string path = WriteSparseTable(rows, width);
    const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
    double held = 0;
    for (auto _ : state) {
        auto table = Kestrane::ReadTable(path);
        if (!table) {
            state.SkipWithError("the benchmark table was refused");
            break;
        }
        const Kestrane::Table& read = table.value();
        held = static_cast<double>(read.text.capacity());
        for (const std::string& name : read.header)
            held += static_cast<double>(sizeof name + name.capacity());
        benchmark::DoNotOptimize(table);
    }
    state.counters["held_per_file_byte"] = held / fileBytes;
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fileBytes));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadSparseTable)->Arg(2)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
