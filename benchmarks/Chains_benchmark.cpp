// Several chains against one: the whole analysis after reading, as the
// batch tool runs it (the data sections, the chains, the sample store and
// intervals of the report's chain, the mu1 density drawing), for 1 and for
// 4 chains side by side on the workers the process has and on 4, and for 4
// on a single worker, where they run one after another. On four workers
// the four-chain run should take at most about 1.3 times the one-chain run.
// The summary of one parameter over 4 chains of 100000 draws follows.
#include <benchmark/benchmark.h>

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/Density.h"
#include "benchmarks/BenchData.h"
#include "cmmn/Workers.h"
#include "diagnostics/ChainDiagnostics.h"

namespace {

class DiscardLines : public Kestrane::LineSink {
public:
    void WriteLine(std::string_view utf8) override { bytes += utf8.size(); }
    std::size_t bytes = 0;
};

void BM_Chains(benchmark::State& state)
{
    const Kestrane::DataFile file = Kestrane::bench::AnalysisInput(200);
    const int chains = static_cast<int>(state.range(0));
    const unsigned workers = state.range(1) == 0 ? cmmn::Workers() : static_cast<unsigned>(state.range(1));
    for (auto _ : state) {
        DiscardLines out;
        Kestrane::WriteDataSections(out, file);
        const Kestrane::ChainsResult result = Kestrane::RunChains(out, file, chains, {}, workers);
        const auto h = Kestrane::DefaultBandwidth(Kestrane::Param::Mu1);
        if (!h) {
            state.SkipWithError("the mu1 draws do not vary");
            break;
        }
        Kestrane::DrawDensity(&out, Kestrane::Param::Mu1, *h);
        benchmark::DoNotOptimize(out.bytes);
        benchmark::DoNotOptimize(result.others.size());
    }
    state.counters["workers"] = workers;
}
// Workers 0: as many as the process has.
BENCHMARK(BM_Chains)
    ->ArgNames({"chains", "workers"})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({1, 4})
    ->Args({4, 4})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Four chains of one parameter, as the several-chain summary takes them:
// the bench chain's draws and three copies shifted a little apart.
void BM_SummariseChains(benchmark::State& state)
{
    const std::vector<double> draws = Kestrane::bench::ChainDraws();
    std::array<std::vector<double>, 4> chains;
    for (std::size_t c = 0; c < chains.size(); ++c)
        for (double d : draws)
            chains[c].push_back(d + 0.001 * static_cast<double>(c));
    const std::vector<std::span<const double>> spans(chains.begin(), chains.end());
    for (auto _ : state)
        benchmark::DoNotOptimize(Kestrane::SummariseChains(spans));
}
BENCHMARK(BM_SummariseChains)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
