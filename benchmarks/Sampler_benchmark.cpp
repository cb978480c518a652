// The sampler: a tuning stage's 10000 iterations and a main run's 100000
// by the cached path with the draws made ahead on a second thread (what the
// analysis runs on a machine with two cores), by the cached path alone, with
// the draws made in blocks on its own thread, and by the plain path that
// evaluates every LogL afresh. "per_iteration" is the time of one iteration;
// an iteration costs the same for any number of pairs.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchData.h"
#include "sampler/MCMC.h"

namespace {

using Evaluation = Kestrane::MCMC::Evaluation;

template <Evaluation E>
void BM_SamplerStage(benchmark::State& state)
{
    const Kestrane::DataSet data = Kestrane::bench::CorrelatedPairs(200);
    const int NSimu = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Kestrane::MCMC s;
        s.Init(0, data.n(), data.X(), NSimu, 10, 5, 2, 1, 0.5, 0.3, 0.15, 0.2, 0.1, 0.1);
        s.do_mcmc(E);
        benchmark::DoNotOptimize(s.mean1[NSimu]);
    }
    state.counters["per_iteration"] = benchmark::Counter(
        NSimu, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SamplerStage<Evaluation::CachedDrawAhead>)
    ->Name("BM_SamplerStage/cached_drawn_ahead")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SamplerStage<Evaluation::Cached>)
    ->Name("BM_SamplerStage/cached")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SamplerStage<Evaluation::Plain>)
    ->Name("BM_SamplerStage/plain")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
