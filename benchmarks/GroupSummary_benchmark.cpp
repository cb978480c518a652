// The --summary of one group of 30 pairs on one processor, as a run over
// many groups computes it for each group once its chain is done: the chain
// summaries of the eight rows with their shares above and below zero, the
// exact posterior of rho, and the exact reference (100000 independent
// draws of the posterior, their figures and the paired Bayes factor). The
// chain itself is run once, before the timing.
#include <benchmark/benchmark.h>

#include <string_view>

#include "analysis/AnalysisRun.h"
#include "benchmarks/BenchData.h"
#include "cmmn/Workers.h"
#include "diagnostics/RhoPosterior.h"
#include "summary/ExactReference.h"
#include "summary/RunSummary.h"

namespace {

class DiscardLines : public Kestrane::LineSink {
public:
    void WriteLine(std::string_view) override {}
};

constexpr int kGroupPairs = 30;

struct Group {
    Kestrane::DataFile file = Kestrane::bench::AnalysisInput(kGroupPairs);
    Kestrane::Posterior posterior;
};

Group RunGroup()
{
    Group g;
    DiscardLines out;
    Kestrane::WriteDataSections(out, g.file);
    g.posterior = Kestrane::TuneAndRun(out, g.file).posterior;
    return g;
}

void BM_GroupSummary(benchmark::State& state)
{
    const Group g = RunGroup();
    const cmmn::WorkersShare one(1);
    const Kestrane::ExactRequest request{Kestrane::kExactDrawsDefault, 1, Kestrane::kEffectPriorScale, 1};
    for (auto _ : state) {
        benchmark::DoNotOptimize(Kestrane::StartChainSummaries(g.posterior, {}, false).get());
        benchmark::DoNotOptimize(Kestrane::ExactRhoPosterior(g.file.data.n(), g.file.summary.r));
        benchmark::DoNotOptimize(Kestrane::MakeExactReference(g.file, request));
    }
}
BENCHMARK(BM_GroupSummary)->Unit(benchmark::kMillisecond)->UseRealTime();

// Its three parts alone.
void BM_GroupChainSummaries(benchmark::State& state)
{
    const Group g = RunGroup();
    const cmmn::WorkersShare one(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(Kestrane::StartChainSummaries(g.posterior, {}, false).get());
}
BENCHMARK(BM_GroupChainSummaries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GroupExactRho(benchmark::State& state)
{
    const Group g = RunGroup();
    for (auto _ : state)
        benchmark::DoNotOptimize(Kestrane::ExactRhoPosterior(g.file.data.n(), g.file.summary.r));
}
BENCHMARK(BM_GroupExactRho)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GroupExactReference(benchmark::State& state)
{
    const Group g = RunGroup();
    const Kestrane::ExactRequest request{Kestrane::kExactDrawsDefault, 1, Kestrane::kEffectPriorScale, 1};
    for (auto _ : state)
        benchmark::DoNotOptimize(Kestrane::MakeExactReference(g.file, request));
}
BENCHMARK(BM_GroupExactReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
