// The summary of one parameter's 100000 chain draws (bulk and tail ESS,
// split R-hat, MCSE of the mean and of three quantiles), and its costliest
// steps alone: the bulk ESS with its rank normalisation, the ESS of one
// quantile from bit counts, the ESS of the raw draws.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchmarks/BenchData.h"
#include "diagnostics/ChainDiagnostics.h"

namespace {

void BM_SummariseChain(benchmark::State& state)
{
    const std::vector<double> chain = Kestrane::bench::ChainDraws();
    for (auto _ : state)
        benchmark::DoNotOptimize(Kestrane::SummariseChain(chain));
}
BENCHMARK(BM_SummariseChain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EssBulk(benchmark::State& state)
{
    const std::vector<double> chain = Kestrane::bench::ChainDraws();
    for (auto _ : state)
        benchmark::DoNotOptimize(Kestrane::EssBulk(chain));
}
BENCHMARK(BM_EssBulk)->Unit(benchmark::kMillisecond);

void BM_EssQuantile(benchmark::State& state)
{
    const std::vector<double> chain = Kestrane::bench::ChainDraws();
    for (auto _ : state)
        benchmark::DoNotOptimize(Kestrane::EssQuantile(chain, 0.05));
}
BENCHMARK(BM_EssQuantile)->Unit(benchmark::kMillisecond);

void BM_EssMean(benchmark::State& state)
{
    const std::vector<double> chain = Kestrane::bench::ChainDraws();
    for (auto _ : state)
        benchmark::DoNotOptimize(Kestrane::EssMean(chain));
}
BENCHMARK(BM_EssMean)->Unit(benchmark::kMillisecond);

}  // namespace
