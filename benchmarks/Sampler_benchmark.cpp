// The sampler: a tuning stage's 10000 iterations, by the cached path that
// the analysis runs and by the plain path that evaluates every LogL afresh.
// "per_iteration" is the time of one iteration; an iteration costs the same
// for any number of pairs.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchData.h"
#include "sampler/MCMC.h"

namespace {

template <bool Plain>
void BM_SamplerStage(benchmark::State& state)
{
    const Kestrane::DataSet data = Kestrane::bench::CorrelatedPairs(200);
    const int NSimu = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Kestrane::MCMC s;
        s.Init(0, data.n(), data.X(), NSimu, 10, 5, 2, 1, 0.5, 0.3, 0.15, 0.2, 0.1, 0.1);
        if (Plain)
            s.do_mcmc_plain();
        else
            s.do_mcmc();
        benchmark::DoNotOptimize(s.mean1[NSimu]);
    }
    state.counters["per_iteration"] = benchmark::Counter(
        NSimu, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SamplerStage<false>)->Name("BM_SamplerStage/cached")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SamplerStage<true>)->Name("BM_SamplerStage/plain")->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
