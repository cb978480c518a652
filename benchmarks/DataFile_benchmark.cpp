// Reading a large data file: both passes, the checks and the summary.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/DataReader.h"

namespace {

std::string MakeDataFile(int pairs)
{
    const auto path =
        std::filesystem::temp_directory_path() / ("kestrane-bench-" + std::to_string(pairs) + ".txt");
    std::ofstream out(path, std::ios::binary);
    out << "benchmark data\r\n/ start\r\n";
    unsigned state = 12345;
    char line[64];
    for (int i = 0; i < pairs; ++i) {
        state = state * 1103515245u + 12345u;
        const double x = 150.0 + (state >> 8) % 5000 / 100.0;
        state = state * 1103515245u + 12345u;
        const double y = 40.0 + (state >> 8) % 6000 / 100.0 + 0.3 * x;
        std::snprintf(line, sizeof line, "%.2f\t%.2f\r\n", x, y);
        out << line;
    }
    out << "/ end\r\n";
    return path.string();
}

void BM_ReadDataFile(benchmark::State& state)
{
    const int pairs = static_cast<int>(state.range(0));
    const std::string path = MakeDataFile(pairs);
    for (auto _ : state) {
        auto result = Kestrane::ReadDataFile(path);
        if (!std::holds_alternative<Kestrane::DataFile>(result))
            state.SkipWithError("the benchmark file was refused");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * pairs);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadDataFile)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
