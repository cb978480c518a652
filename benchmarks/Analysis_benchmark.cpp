// The whole analysis after reading, as the batch tool runs it: the data
// sections, the tuning stages, the main run, the sample store and its
// intervals, and the mu1 density drawing at its default bandwidth; the
// report lines are discarded. Then the same with several chains beside the
// report's: 1 and 4 chains side by side on the workers the process has and
// on 4, and 4 on a single worker, where they run one after another. On four
// workers the four-chain run should take at most about 1.3 times the
// one-chain run.
#include <benchmark/benchmark.h>

#include <string_view>
#include <utility>

#include "analysis/AnalysisRun.h"
#include "analysis/Density.h"
#include "benchmarks/BenchData.h"
#include "cmmn/Workers.h"

namespace {

class DiscardLines : public Kestrane::LineSink {
public:
    void WriteLine(std::string_view utf8) override { bytes += utf8.size(); }
    std::size_t bytes = 0;
};

// One analysis: the data sections, run(out) for the chains, returning the
// report's chain's posterior, and the mu1 density; false, with the benchmark
// ended, where the mu1 draws do not vary.
template <class Run>
bool Analyse(benchmark::State& state, const Kestrane::DataFile& file, Run run)
{
    DiscardLines out;
    Kestrane::WriteDataSections(out, file);
    const Kestrane::Posterior posterior = run(out);
    const auto h = Kestrane::DefaultBandwidth(posterior, Kestrane::Param::Mu1);
    if (!h) {
        state.SkipWithError("the mu1 draws do not vary");
        return false;
    }
    Kestrane::DrawDensity(&out, posterior, Kestrane::Param::Mu1, *h);
    benchmark::DoNotOptimize(out.bytes);
    return true;
}

void BM_Analysis(benchmark::State& state)
{
    const Kestrane::DataFile file = Kestrane::bench::AnalysisInput(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!Analyse(state, file,
                     [&file](Kestrane::LineSink& out) { return Kestrane::TuneAndRun(out, file).posterior; }))
            break;
}
BENCHMARK(BM_Analysis)->Arg(200)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Chains(benchmark::State& state)
{
    const Kestrane::DataFile file = Kestrane::bench::AnalysisInput(200);
    const int chains = static_cast<int>(state.range(0));
    const unsigned workers = state.range(1) == 0 ? cmmn::Workers() : static_cast<unsigned>(state.range(1));
    for (auto _ : state)
        if (!Analyse(state, file, [&](Kestrane::LineSink& out) {
                Kestrane::ChainsResult run = Kestrane::RunChains(out, file, chains, {}, workers);
                benchmark::DoNotOptimize(run.others.size());
                return std::move(run.first.posterior);
            }))
            break;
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

}  // namespace
