// What determinism costs: each function of cmmn/Elementary.h beside the C
// library's, over 1024 arguments from the range the program gives it
// (throughput, the calls independent), and log and exp in a chain of calls
// each waiting for the one before (latency, as in the sampler).
#include "cmmn/Elementary.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<double> Arguments(double lo, double hi)
{
    std::mt19937_64 g(7);
    std::vector<double> x(1024);
    for (double& v : x)
        v = lo + (hi - lo) * (static_cast<double>(g() >> 11) * 0x1p-53);
    return x;
}

void Unary(benchmark::State& state, double (*f)(double), double lo, double hi)
{
    const std::vector<double> x = Arguments(lo, hi);
    for (auto _ : state)
        for (double v : x)
            benchmark::DoNotOptimize(f(v));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(x.size()));
}

// x = f(x) * scale + start: each call takes the result of the one before,
// which stays in the range the start lies in.
void Chained(benchmark::State& state, double (*f)(double), double start, double scale)
{
    double x = start;
    for (auto _ : state) {
        x = f(x) * scale + start;
        benchmark::DoNotOptimize(x);
    }
}

double StdLog(double x)
{
    return std::log(x);
}
double StdExp(double x)
{
    return std::exp(x);
}
double StdLog1p(double x)
{
    return std::log1p(x);
}
double StdTanh(double x)
{
    return std::tanh(x);
}
double StdLgamma(double x)
{
    return std::lgamma(x);
}
double StdCos(double x)
{
    return std::cos(x);
}
double PowOurs(double x)
{
    return cmmn::pow(x, 0.37);
}
double PowStd(double x)
{
    return std::pow(x, 0.37);
}

BENCHMARK_CAPTURE(Unary, log_ours, cmmn::log, 1e-3, 1e3);
BENCHMARK_CAPTURE(Unary, log_glibc, StdLog, 1e-3, 1e3);
BENCHMARK_CAPTURE(Unary, exp_ours, cmmn::exp, -30, 0);
BENCHMARK_CAPTURE(Unary, exp_glibc, StdExp, -30, 0);
BENCHMARK_CAPTURE(Chained, log_ours, cmmn::log, 0.6, 0.01);
BENCHMARK_CAPTURE(Chained, log_glibc, StdLog, 0.6, 0.01);
BENCHMARK_CAPTURE(Chained, exp_ours, cmmn::exp, -3, 0.01);
BENCHMARK_CAPTURE(Chained, exp_glibc, StdExp, -3, 0.01);
BENCHMARK_CAPTURE(Unary, log1p_sleef, cmmn::log1p, -0.99, 1);
BENCHMARK_CAPTURE(Unary, log1p_glibc, StdLog1p, -0.99, 1);
BENCHMARK_CAPTURE(Unary, tanh_sleef, cmmn::tanh, -18, 18);
BENCHMARK_CAPTURE(Unary, tanh_glibc, StdTanh, -18, 18);
BENCHMARK_CAPTURE(Unary, lgamma_sleef, cmmn::lgamma, 0.5, 1e4);
BENCHMARK_CAPTURE(Unary, lgamma_glibc, StdLgamma, 0.5, 1e4);
BENCHMARK_CAPTURE(Unary, cos_sleef, cmmn::cos, 0, 6.2832);
BENCHMARK_CAPTURE(Unary, cos_glibc, StdCos, 0, 6.2832);
BENCHMARK_CAPTURE(Unary, pow_sleef, PowOurs, 1e-6, 1);
BENCHMARK_CAPTURE(Unary, pow_glibc, PowStd, 1e-6, 1);

}  // namespace
