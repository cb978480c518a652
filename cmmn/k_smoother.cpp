#include "cmmn/k_smoother.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace cmmn {

namespace {

// sqrt(2 pi), with 2 pi formed as 8 * atan(1).
double Sqrt2Pi()
{
    static const double sqrt2pi = std::sqrt(8 * std::atan(1.0));
    return sqrt2pi;
}

// The cut test of both forms: the sample at distance d from x contributes.
bool InsideCut(double d, double cut)
{
    return std::fabs(d) < cut;
}

double Term(double d, double sgm)
{
    const double z = d / sgm;
    return std::exp(-0.5 * (z * z));
}

double Normalise(double sum, int N, double sgm)
{
    return sum / (Sqrt2Pi() * (static_cast<double>(N) * sgm));
}

// Points handed to a thread at a time. One: a point costs tens of
// microseconds, far more than taking it from the shared counter, and the
// finer the hand-out the less the grid waits for a thread that the machine
// paused in the middle of its share.
constexpr int kGridChunk = 1;

}  // namespace

// Samples at a distance of 4 * sgm or more contribute nothing (strict test),
// and the cut kernel is not rescaled: the estimate integrates to about
// 0.99994, not 1. The sum runs in index order, so the result depends on the
// samples' order only through rounding.
double k_smoother(double x, const double* samples, int N, double sgm)
{
    double sum = 0;
    const double cut = 4 * sgm;
    for (int i = 0; i < N; ++i) {
        const double d = x - samples[i];
        if (InsideCut(d, cut))
            sum += Term(d, sgm);
    }
    return Normalise(sum, N, sgm);
}

// Over ascending samples x - s falls (weakly) with the index, since rounded
// subtraction is monotone, so the samples that pass the cut test form one
// index range: those before it fail with x - s > 0, those after it with
// x - s < 0. Both ends are found with the cut test itself, so the range holds
// exactly the samples the plain loop adds, in the same order. Equal samples
// (compared bit for bit) give equal distances and equal terms: each run's
// term is computed once and added once per copy, the same additions in the
// same order. The head of every run is tested again, a cheap guard and not a
// check of sortedness: where it fails, the plain loop answers instead.
double k_smoother_sorted(double x, const double* sorted, int N, double sgm)
{
    const double cut = 4 * sgm;
    const double* end = sorted + N;
    const double* first = std::partition_point(sorted, end, [&](double s) {
        const double d = x - s;
        return !InsideCut(d, cut) && d > 0;
    });
    const double* last = std::partition_point(first, end, [&](double s) { return InsideCut(x - s, cut); });

    double sum = 0;
    for (const double* p = first; p < last;) {
        const double s = *p;
        const double d = x - s;
        if (!InsideCut(d, cut))
            return k_smoother(x, sorted, N, sgm);
        const double term = Term(d, sgm);
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(s);
        do {
            sum += term;
            ++p;
        } while (p < last && std::bit_cast<std::uint64_t>(*p) == bits);
    }
    return Normalise(sum, N, sgm);
}

void k_smoother_grid(const double* xs, double* out, int count, const double* sorted, int N, double sgm,
                     unsigned threads)
{
    std::atomic<int> next{0};
    const auto work = [&] {
        for (;;) {
            const int begin = next.fetch_add(kGridChunk, std::memory_order_relaxed);
            if (begin >= count)
                return;
            const int stop = std::min(count, begin + kGridChunk);
            for (int k = begin; k < stop; ++k)
                out[k] = k_smoother_sorted(xs[k], sorted, N, sgm);
        }
    };
    const int chunks = (count + kGridChunk - 1) / kGridChunk;
    const unsigned helpers =
        std::min(threads > 0 ? threads - 1 : 0u, static_cast<unsigned>(chunks > 0 ? chunks - 1 : 0));
    std::vector<std::jthread> pool;
    pool.reserve(helpers);
    for (unsigned t = 0; t < helpers; ++t)
        pool.emplace_back(work);
    work();
}

}  // namespace cmmn
