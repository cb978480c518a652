#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "rnp2to191/RNP2to191.h"
#include "sampler/MCMC.h"

namespace {

// 200 correlated pairs; the cost of an iteration does not depend on n.
std::vector<std::array<double, 2>> MakePairs()
{
    rnp2to191::RNP2to191 g;
    std::vector<std::array<double, 2>> rows;
    for (int k = 0; k < 200; ++k) {
        double z1 = 0, z2 = 0;
        g.normalPair_r(z1, z2, 0.5);
        rows.push_back({10 + 2 * z1, 5 + z2});
    }
    return rows;
}

// One tuning stage's worth of iterations per benchmark iteration.
void BM_do_mcmc(benchmark::State& state)
{
    const auto rows = MakePairs();
    std::vector<const double*> X;
    for (const auto& row : rows)
        X.push_back(row.data());
    const int NSimu = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Kestrane::MCMC s;
        s.Init(0, static_cast<int>(rows.size()), X.data(), NSimu, 10, 5, 2, 1, 0.5, 0.3, 0.15, 0.2, 0.1, 0.1);
        s.do_mcmc();
        benchmark::DoNotOptimize(s.mean1[NSimu]);
    }
    state.SetItemsProcessed(state.iterations() * NSimu);
}
BENCHMARK(BM_do_mcmc)->Arg(10000)->Unit(benchmark::kMillisecond);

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

// What Init pays per earlier sampler.
void BM_Jump2to100(benchmark::State& state)
{
    rnp2to191::RNP2to191 g;
    for (auto _ : state) {
        g.Jump2toj(100);
        benchmark::DoNotOptimize(g.hist1[0]);
    }
}
BENCHMARK(BM_Jump2to100);

}  // namespace
