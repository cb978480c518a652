// Large data files: reading one of a million and one of ten million pairs
// (both passes, the checks and the summary) and writing the report's data
// listing of a million pairs to a file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "analysis/DataReader.h"
#include "benchmarks/BenchData.h"
#include "report/Report.h"
#include "report/ReportWriter.h"

namespace {

void BM_ReadDataFile(benchmark::State& state)
{
    const int pairs = static_cast<int>(state.range(0));
    const std::string path = Kestrane::bench::WriteDataFile(pairs);
    for (auto _ : state) {
        auto result = Kestrane::ReadDataFile(path);
        if (!std::holds_alternative<Kestrane::DataFile>(result))
            state.SkipWithError("the benchmark file was refused");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * pairs);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadDataFile)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteDataListing(benchmark::State& state)
{
    const int pairs = static_cast<int>(state.range(0));
    const Kestrane::DataSet data = Kestrane::bench::CorrelatedPairs(pairs);
    const auto path = std::filesystem::temp_directory_path() / "kestrane-bench-listing.txt";
    for (auto _ : state) {
        Kestrane::ReportWriter out;
        if (const auto created = out.Create(path.string()); !created) {
            state.SkipWithError(created.error().c_str());
            break;
        }
        Kestrane::report::WriteDataListing(out, data.X(), data.n());
        if (const auto closed = out.Close(); !closed)
            state.SkipWithError(closed.error().c_str());
    }
    state.SetItemsProcessed(state.iterations() * pairs);
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteDataListing)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
