#include "cmmn/k_smoother.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "cmmn/Elementary.h"
#include "cmmn/ParallelFor.h"

namespace cmmn {

namespace {

// sqrt(2 pi), with 2 pi formed as 8 * atan(1).
double Sqrt2Pi()
{
    static const double sqrt2pi = std::sqrt(8 * cmmn::atan(1.0));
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
    return cmmn::exp(-0.5 * (z * z));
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
    const int chunks = (count + kGridChunk - 1) / kGridChunk;
    ParallelFor(static_cast<std::size_t>(std::max(chunks, 0)), threads, [&](std::size_t chunk) {
        const int begin = static_cast<int>(chunk) * kGridChunk;
        const int stop = std::min(count, begin + kGridChunk);
        for (int k = begin; k < stop; ++k)
            out[k] = k_smoother_sorted(xs[k], sorted, N, sgm);
    });
}

namespace {

// Bins per bandwidth for the bounds of k_smoother_grid_argmax: a bin's terms
// lie within the kernel's second-order expansion about the bin's mean, at
// most spread^2 / (8 sgm^2) of the kernel's peak from its mean's term each,
// 1/20000 for the fine bins. Coarse bins first bound every point at a tenth
// of the cost, 1/200 loose, which already rules out the points far from the
// mode; only the rest are bounded again with the fine bins.
constexpr double kFineBinsPerBandwidth = 50;
constexpr double kCoarseBinsPerBandwidth = 5;
// More bins than this (a bandwidth far below the draws' range) and the
// bounds cost more than they save.
constexpr double kMaxBins = 1 << 20;
// Relative slack of the bounds: far above the rounding of a sum of up to
// 2^31 terms in any order (below 2^31 * 2^-53 = 2.4e-7) is not needed; the
// sums here hold at most a few hundred thousand terms (below 1e-10).
constexpr double kBoundSlack = 1e-9;

struct Bin {
    const double* first;  // the bin's draws: [first, last), ascending
    const double* last;
    double sum;  // of the bin's draws, in index order
};

// The sorted draws grouped in bins of `width` from the lowest draw on.
class Bins {
public:
    Bins(const double* sorted, int N, double width) : lo_(sorted[0]), width_(width)
    {
        // floor((s - lo) / width) never falls as s rises, so each bin is one
        // index range of the sorted draws.
        binned_.assign(BinOf(sorted[N - 1]) + 1, Bin{nullptr, nullptr, 0});
        for (const double* p = sorted; p < sorted + N;) {
            const std::size_t b = BinOf(*p);
            const double* q = p;
            double sum = 0;
            while (q < sorted + N && BinOf(*q) == b)
                sum += *q++;
            binned_[b] = Bin{p, q, sum};
            p = q;
        }
    }

    // Bounds of the unnormalised kernel sum at x, slack included.
    std::pair<double, double> Bounds(double x, double sgm) const
    {
        const double cut = 4 * sgm;
        double low = 0, high = 0;
        // Every bin that a draw within the cut can lie in, and one more
        // each side against the rounding of BinOf.
        const double from = std::floor((x - cut - lo_) / width_) - 1;
        const double to = std::floor((x + cut - lo_) / width_) + 1;
        const std::size_t b0 = from < 0 ? 0 : static_cast<std::size_t>(from);
        const std::size_t b1 = std::min(binned_.size() - 1, to < 0 ? 0 : static_cast<std::size_t>(to));
        for (std::size_t b = b0; b <= b1 && to >= 0; ++b) {
            const Bin& bin = binned_[b];
            if (bin.first == bin.last)
                continue;
            // The distances of the bin's draws lie in [near, far] on x's
            // side: x - s falls as s rises, exactly as the plain loop forms it.
            const double dHigh = x - *bin.first;
            const double dLow = x - *(bin.last - 1);
            const bool both = InsideCut(dHigh, cut) && InsideCut(dLow, cut);
            if (!both && !InsideCut(dHigh, cut) && !InsideCut(dLow, cut))
                continue;
            const double copies = static_cast<double>(bin.last - bin.first);
            const bool straddles = dLow <= 0 && dHigh >= 0;
            const double nearest = straddles ? 0 : std::min(std::fabs(dLow), std::fabs(dHigh));
            if (!both) {
                high += copies * Term(nearest, sgm);
                continue;
            }
            // With every draw inside the cut, the kernel's expansion about
            // the draws' mean bounds the bin, more tightly than its terms at
            // the nearest and farthest draw would: its first-order terms sum
            // to zero, and its second derivative is at most 1 / sgm^2 of the
            // peak in size, over squared deviations from the mean that sum
            // to at most copies * spread^2 / 4. The mean as rounded, and x
            // less it, lie within (copies + 2) * largest * 2^-52 of the true
            // ones, which moves the sum by at most that over sgm a draw (the
            // kernel's slope is below 1 / sgm of its peak).
            const double mean = bin.sum / copies;
            const double spread = *(bin.last - 1) - *bin.first;
            const double largest =
                std::max({std::fabs(*bin.first), std::fabs(*(bin.last - 1)), std::fabs(x)});
            const double curvature = copies * (spread * spread) / (8 * (sgm * sgm));
            const double shift = copies * ((copies + 2) * largest * 0x1p-52) / sgm;
            const double centre = copies * Term(x - mean, sgm);
            low += centre - (curvature + shift);
            high += centre + (curvature + shift);
        }
        return {low * (1 - kBoundSlack), high * (1 + kBoundSlack)};
    }

private:
    std::size_t BinOf(double s) const { return static_cast<std::size_t>(std::floor((s - lo_) / width_)); }

    double lo_, width_;
    std::vector<Bin> binned_;
};

}  // namespace

int k_smoother_grid_argmax(const double* xs, int count, const double* sorted, int N, double sgm)
{
    if (count <= 0)
        return 0;
    const double bins = (sorted[N - 1] - sorted[0]) / (sgm / kFineBinsPerBandwidth);
    if (!(bins < kMaxBins) || N < 2) {
        std::vector<double> grid(static_cast<std::size_t>(count));
        k_smoother_grid(xs, grid.data(), count, sorted, N, sgm, 1);
        int m = 0;
        for (int k = 0; k < count; ++k)
            if (grid[static_cast<std::size_t>(m)] < grid[static_cast<std::size_t>(k)])
                m = k;
        return m;
    }
    // Every bound below is a true bound of the point's sum, and `best` is
    // always at most the largest sum: the lower bound of some point, or the
    // sum of one. A point whose upper bound stays below best can be neither
    // the largest nor equal to it.
    const std::size_t points = static_cast<std::size_t>(count);
    std::vector<double> lower(points), upper(points);
    double best = 0;
    const Bins coarse(sorted, N, sgm / kCoarseBinsPerBandwidth);
    for (std::size_t k = 0; k < points; ++k) {
        std::tie(lower[k], upper[k]) = coarse.Bounds(xs[k], sgm);
        best = std::max(best, lower[k]);
    }
    const Bins fine(sorted, N, sgm / kFineBinsPerBandwidth);
    std::size_t seed = points;  // the point of the highest fine lower bound
    for (std::size_t k = 0; k < points; ++k) {
        if (upper[k] < best)
            continue;
        std::tie(lower[k], upper[k]) = fine.Bounds(xs[k], sgm);
        if (seed == points || lower[k] > lower[seed])
            seed = k;
        best = std::max(best, lower[k]);
    }
    // The seed's full sum, in the grid's normalised form, rules out every
    // point whose bound stays below it.
    const auto sumAt = [&](std::size_t k) { return k_smoother_sorted(xs[k], sorted, N, sgm); };
    const double seedValue = sumAt(seed);
    const double seedSum = seedValue * (Sqrt2Pi() * (static_cast<double>(N) * sgm)) * (1 - kBoundSlack);
    best = std::max(best, seedSum);
    // The rest are computed as the grid computes them and compared in index
    // order as its scan compares them.
    int m = -1;
    double top = 0;
    for (std::size_t k = 0; k < points; ++k) {
        if (upper[k] < best)
            continue;
        const double v = k == seed ? seedValue : sumAt(k);
        if (m < 0 || top < v) {
            m = static_cast<int>(k);
            top = v;
        }
    }
    return m;
}

}  // namespace cmmn
