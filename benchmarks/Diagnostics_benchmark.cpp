// The summary of one parameter's 100000 chain draws (bulk and tail ESS,
// split R-hat, MCSE of the mean and of three quantiles), and its costliest
// steps alone: the bulk ESS with its rank normalisation, the ESS of one
// quantile from bit counts, the ESS of the raw draws; and the summary over
// four such chains, with and without the most disagreeing chain.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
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

// Four chains: the bench chain's draws and three copies shifted a little
// apart.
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

// A row of the --summary over four chains that mix as the analysis's do:
// its figures and its most
// disagreeing chain, apart (each doing all its own work) and at once
// (sharing the work they have in common).
std::array<std::vector<double>, 4> FourChains()
{
    std::array<std::vector<double>, 4> chains;
    for (std::size_t c = 0; c < chains.size(); ++c)
        chains[c] = Kestrane::bench::MetropolisDraws(static_cast<int>(c));
    return chains;
}

void BM_SummaryRowApart(benchmark::State& state)
{
    const std::array<std::vector<double>, 4> chains = FourChains();
    const std::vector<std::span<const double>> spans(chains.begin(), chains.end());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Kestrane::SummariseChains(spans));
        benchmark::DoNotOptimize(Kestrane::MostDisagreeingChain(spans));
    }
}
BENCHMARK(BM_SummaryRowApart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SummaryRowAtOnce(benchmark::State& state)
{
    const std::array<std::vector<double>, 4> chains = FourChains();
    const std::vector<std::span<const double>> spans(chains.begin(), chains.end());
    for (auto _ : state)
        benchmark::DoNotOptimize(Kestrane::SummariseAndCompareChains(spans));
}
BENCHMARK(BM_SummaryRowAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The ESS of the mean of 16 chains of 100000 draws that mix as slowly as
// an analysis of three pairs does (AR(1) with coefficient 0.998), so that
// Geyer's sequence needs lags beyond those summed directly and takes them
// by FFT: the plain FFT (argument 0) against the fast one (1).
void BM_SlowChainsEss(benchmark::State& state)
{
    std::vector<std::vector<double>> chains(16);
    std::uint64_t seed = 88172645463325252u;
    for (std::vector<double>& chain : chains) {
        double v = 0;
        for (int i = 0; i < 100000; ++i) {
            // xorshift64 uniforms, summed to a rough normal innovation.
            double e = -6;
            for (int k = 0; k < 12; ++k) {
                seed ^= seed << 13;
                seed ^= seed >> 7;
                seed ^= seed << 17;
                e += static_cast<double>(seed >> 11) * 0x1.0p-53;
            }
            v = 0.998 * v + 0.063 * e;
            chain.push_back(v);
        }
    }
    const std::vector<std::span<const double>> spans(chains.begin(), chains.end());
    Kestrane::UseFastPaths(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Kestrane::EssMean(spans));
    Kestrane::UseFastPaths(true);
}
BENCHMARK(BM_SlowChainsEss)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
