#include <benchmark/benchmark.h>

#include <vector>

#include "cmmn/k_smoother.h"
#include "cmmn/qSort.h"
#include "rnp2to191/RNP2to191.h"

namespace {

// 100000 sorted normal draws, like one parameter of the sample store.
std::vector<double> MakeDraws()
{
    rnp2to191::RNP2to191 g;
    std::vector<double> draws(100000);
    for (double& d : draws)
        d = g.normalMS(0.5, 0.1);
    cmmn::qSort(draws.data(), 0, static_cast<int>(draws.size()) - 1);
    return draws;
}

// One density curve: 1001 grid points over +-5 standard deviations.
void BM_DensityCurve(benchmark::State& state)
{
    const std::vector<double> draws = MakeDraws();
    const int N = static_cast<int>(draws.size());
    for (auto _ : state) {
        for (int k = 0; k <= 1000; ++k) {
            const double x = 0.5 + (k - 500) * 0.001;
            benchmark::DoNotOptimize(cmmn::k_smoother(x, draws.data(), N, 0.01));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1001);
}
BENCHMARK(BM_DensityCurve)->Unit(benchmark::kMillisecond);

// The sort that the main run applies to each of its five chains.
void BM_qSort(benchmark::State& state)
{
    const std::vector<double> sorted = MakeDraws();
    rnp2to191::RNP2to191 g;
    std::vector<double> chain(sorted.size());
    for (auto _ : state) {
        state.PauseTiming();
        // Runs of repeats as a chain with rejections has them.
        double value = 0;
        for (double& c : chain) {
            if (g.uni() < 0.4)
                value = sorted[static_cast<std::size_t>(g.uni() * static_cast<double>(sorted.size()))];
            c = value;
        }
        state.ResumeTiming();
        cmmn::qSort(chain.data(), 0, static_cast<int>(chain.size()) - 1);
        benchmark::DoNotOptimize(chain.data());
    }
}
BENCHMARK(BM_qSort)->Unit(benchmark::kMillisecond);

}  // namespace
