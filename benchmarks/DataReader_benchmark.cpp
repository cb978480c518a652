// Reading a marker file of ten million pairs, the reader's whole work (both
// passes, the checks and the summary): in the line reader's two passes on one
// thread, and in chunks on 1, 2, 4 and 8 threads.
#include "input/DataReader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "benchmarks/BenchData.h"

namespace {

constexpr int kPairs = 10000000;

// The file is written once for every run of the benchmark.
const std::string& TenMillionPairs()
{
    static const std::string path = Kestrane::bench::WriteDataFile(kPairs);
    return path;
}

// Argument 0 reads in the line reader's passes; 1 or more in chunks on that
// many threads.
void BM_ReadMarkerFile(benchmark::State& state)
{
    const std::string& path = TenMillionPairs();
    Kestrane::ReadPlan plan;
    plan.oneThread = state.range(0) == 0;
    plan.threads = static_cast<unsigned>(state.range(0));
    const cmmn::NumberLocale c{};
    for (auto _ : state) {
        auto result = Kestrane::ReadDataFile(path, c, {}, plan);
        if (!result)
            state.SkipWithError("the benchmark file was refused");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_ReadMarkerFile)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
