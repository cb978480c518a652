// The generator: one uniform, one normal variate, one jump of 2^100 steps
// (what Init pays per earlier sampler).
#include <benchmark/benchmark.h>

#include "rnp2to191/RNP2to191.h"

namespace {

void BM_uni(benchmark::State& state)
{
    rnp2to191::RNP2to191 g;
    for (auto _ : state)
        benchmark::DoNotOptimize(g.uni());
}
BENCHMARK(BM_uni);

void BM_normalMS(benchmark::State& state)
{
    rnp2to191::RNP2to191 g;
    for (auto _ : state)
        benchmark::DoNotOptimize(g.normalMS(1.0, 0.5));
}
BENCHMARK(BM_normalMS);

void BM_Jump2toj(benchmark::State& state)
{
    rnp2to191::RNP2to191 g;
    const int j = static_cast<int>(state.range(0));
    for (auto _ : state) {
        g.Jump2toj(j);
        benchmark::DoNotOptimize(g.hist1[0]);
    }
}
BENCHMARK(BM_Jump2toj)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
