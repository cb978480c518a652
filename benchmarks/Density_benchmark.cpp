// One density drawing's grid (1001 points over 100000 sorted chain draws at
// the default bandwidth, range / 50) by the plain loop and by the fast grid
// on 1, 2 and all threads, and its mode alone; and the five sorts of the
// sample store by qSort one after the other and as the run sorts them.
#include "analysis/Density.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "benchmarks/BenchData.h"
#include "cmmn/Param.h"
#include "cmmn/k_smoother.h"
#include "cmmn/qSort.h"

namespace {

constexpr int kPoints = Kestrane::kGridIntervals + 1;

struct Grid {
    std::vector<double> draws = Kestrane::bench::SortedChainDraws();
    std::vector<double> xs;
    double h = 0;
    Grid()
    {
        const double lo = draws.front();
        const double range = draws.back() - lo;
        h = range / 50;
        for (int i = 0; i < kPoints; ++i)
            xs.push_back((i * range) / Kestrane::kGridIntervals + lo);
    }
    int N() const { return static_cast<int>(draws.size()); }
};

void BM_DensityGridPlain(benchmark::State& state)
{
    const Grid g;
    std::vector<double> out(kPoints);
    for (auto _ : state) {
        for (int k = 0; k < kPoints; ++k)
            out[static_cast<std::size_t>(k)] =
                cmmn::k_smoother(g.xs[static_cast<std::size_t>(k)], g.draws.data(), g.N(), g.h);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DensityGridPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: the thread count, 0 for all the machine's cores.
void BM_DensityGridFast(benchmark::State& state)
{
    const Grid g;
    std::vector<double> out(kPoints);
    const unsigned threads =
        state.range(0) > 0 ? static_cast<unsigned>(state.range(0)) : std::thread::hardware_concurrency();
    for (auto _ : state) {
        cmmn::k_smoother_grid(g.xs.data(), out.data(), kPoints, g.draws.data(), g.N(), g.h, threads);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["threads"] = threads;
}
BENCHMARK(BM_DensityGridFast)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The grid's mode alone, as the batch tool's density blocks take it: bounds
// of every point and full sums of a few.
void BM_DensityMode(benchmark::State& state)
{
    const Grid g;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            cmmn::k_smoother_grid_argmax(g.xs.data(), kPoints, g.draws.data(), g.N(), g.h));
}
BENCHMARK(BM_DensityMode)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: 1 sorts the five arrays by qSortEach (the radix sort where it
// applies), 0 by qSort one after the other.
void BM_FiveSorts(benchmark::State& state)
{
    const std::vector<double> chain = Kestrane::bench::ChainDraws();
    std::vector<std::vector<double>> arrays(5);
    const int n = static_cast<int>(chain.size());
    for (auto _ : state) {
        state.PauseTiming();
        double* heads[Kestrane::kParamCount];
        for (std::size_t k = 0; k < arrays.size(); ++k) {
            arrays[k] = chain;
            heads[k] = arrays[k].data();
        }
        state.ResumeTiming();
        if (state.range(0) != 0) {
            cmmn::qSortEach(heads, n);
        } else {
            for (double* h : heads)
                cmmn::qSort(h, 0, n - 1);
        }
        benchmark::DoNotOptimize(heads[4]);
    }
}
BENCHMARK(BM_FiveSorts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
