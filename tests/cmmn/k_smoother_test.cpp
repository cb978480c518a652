/*
 * Checks a Gaussian kernel density estimate whose kernel is cut off at four bandwidths, and two
 * functions that work on a whole grid of points. Values worked out by hand pin down k_smoother
 * itself, which then serves as the reference: k_smoother_grid must give its results bit for bit
 * with any of the thread counts tried, and k_smoother_grid_argmax must give the index that a scan
 * of its results finds. Both grid tests take their samples from DrawArrays, in ascending order,
 * and their points from GridPoints.
 */
#include "cmmn/k_smoother.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using cmmn::k_smoother;

// atan(1) is a quarter of pi, so the root is taken of 2 pi.
const double sqrt2pi = std::sqrt(8 * std::atan(1.0));

TEST(k_smoother, FixedValues)
{
    struct Row {
        const char* name;
        double x;
        std::vector<double> samples;
        double sgm;
        double expected;
    };
    // Each expected value is the sum of exp(-d * d / 2) over the samples, d being the distance in
    // bandwidths, divided by sqrt2pi * sgm * N. For samples 0 and 1 seen from 0 that is 1.6065 /
    // 5.0133, about 0.3205.
    const Row rows[] = {
        {"single sample at x", 0.0, {0.0}, 1.0, 1 / sqrt2pi},
        {"single sample at x, narrow", 3.0, {3.0}, 0.5, 1 / (sqrt2pi * 0.5)},
        {"single sample at x, wide", -2.0, {-2.0}, 3.0, 1 / (sqrt2pi * 3.0)},
        {"one bandwidth away", 0.0, {1.0}, 1.0, std::exp(-0.5) / sqrt2pi},
        {"two samples", 0.0, {0.0, 1.0}, 1.0, (1 + std::exp(-0.5)) / (sqrt2pi * 2)},
        {"far from every sample", 100.0, {0.0, 1.0, 2.0}, 1.0, 0.0},
        {"at exactly four bandwidths", 0.0, {4.0}, 1.0, 0.0},
        {"exactly four bandwidths below", 0.0, {-2.0}, 0.5, 0.0},
        {"cut sample still counts in N", 0.0, {0.0, 4.0}, 1.0, 1 / (sqrt2pi * 2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const double value =
            k_smoother(row.x, row.samples.data(), static_cast<int>(row.samples.size()), row.sgm);
        // The tolerance is relative, so it is zero where zero is expected: a sample at the cut
        // must add nothing at all, not merely little.
        EXPECT_NEAR(value, row.expected, 1e-15 * std::fabs(row.expected));
    }
}

TEST(k_smoother, JustInsideTheCutContributes)
{
    // The largest double below 4. With the rows at exactly four bandwidths it fixes the cut as a
    // strict comparison: below 4 counts, 4 does not.
    const double s = std::nextafter(4.0, 0.0);
    EXPECT_GT(k_smoother(0, &s, 1, 1), 0.0);
}

TEST(k_smoother, SampleOrderChangesOnlyRounding)
{
    std::vector<double> samples;
    for (int i = 0; i < 1000; ++i)
        samples.push_back(std::sin(i * 0.37) * 3 + i * 0.001);
    const double forward = k_smoother(0.4, samples.data(), 1000, 0.6);
    std::reverse(samples.begin(), samples.end());
    const double backward = k_smoother(0.4, samples.data(), 1000, 0.6);
    // Floating-point sums depend on the order of their terms, so the two agree only to within
    // rounding.
    EXPECT_NEAR(forward, backward, 1e-13 * forward);
}

TEST(k_smoother, IntegratesToOneMinusTheCutTails)
{
    // 1 - 2 (1 - Phi(4)): the cut kernel is not rescaled.
    const double samples[] = {-1.0, 0.25, 2.0};
    const double sgm = 0.8;
    const double step = 0.001;
    double sum = 0;
    // The kernels reach 4 * 0.8 = 3.2 beyond the samples, from -4.2 to 5.2, so the sum from -8 to
    // 8 takes in all of them.
    for (int k = -8000; k <= 8000; ++k)
        sum += k_smoother(k * step, samples, 3, sgm);
    // The missing tails amount to about 6.3e-5, some thirty times the tolerance, so a kernel
    // rescaled to integrate to one would fail. The jumps at the six cut edges add an error of less
    // than 4e-7.
    EXPECT_NEAR(sum * step, 0.99993665751633, 2e-6);
}

}  // namespace

namespace {

// Sorted draw arrays of the kinds the density windows see, named for the
// trace. Chains with rejections repeat their previous value, so long runs of
// equal draws are the common case, not the exception.
struct DrawArray {
    // More than a label: the bit-for-bit test picks out "quarters on the cut" by this name to add
    // a bandwidth, so a renamed array would lose that case without any failure.
    std::string name;
    std::vector<double> sorted;
};

std::vector<double> Sorted(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<DrawArray> DrawArrays()
{
    // One generator feeds both random arrays in turn, so a change to the draws of the chain
    // changes the distinct values as well.
    std::mt19937_64 gen(20261220);
    std::normal_distribution<double> normal(0.5, 0.1);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<DrawArray> arrays;

    // A random-walk chain that keeps about 40% of its proposals.
    std::vector<double> chain(20000);
    double state = 0.3;
    for (double& c : chain) {
        // The distribution has mean 0.5; taking 0.5 off leaves a step centred on zero.
        const double candidate = state + normal(gen) - 0.5;
        if (uniform(gen) < 0.4)
            state = candidate;
        c = state;
    }
    arrays.push_back({"chain with rejections", Sorted(chain)});

    std::vector<double> distinct(20000);
    for (double& d : distinct)
        d = normal(gen);
    arrays.push_back({"all distinct", Sorted(distinct)});

    // Six values, thousands of copies each: ties everywhere.
    std::vector<double> fewValues;
    for (int k = 0; k < 12000; ++k)
        fewValues.push_back(static_cast<double>(k % 6) * 0.125 - 0.3);
    arrays.push_back({"six values", Sorted(fewValues)});

    // Multiples of 1/4 with the bandwidth 1/4 below: many samples lie at
    // exactly four bandwidths from a grid point, on the cut.
    std::vector<double> onTheCut;
    // Values from -5 to 5. Four bandwidths of 1/4 make 1.0, and quarters are exact in binary, so
    // these distances hit the cut without rounding.
    for (int k = 0; k < 4000; ++k)
        onTheCut.push_back(static_cast<double>(k % 41) * 0.25 - 5);
    arrays.push_back({"quarters on the cut", Sorted(onTheCut)});

    // Signed zeros compare equal but have different bits.
    arrays.push_back({"signed zeros", Sorted({-1.0, -0.0, 0.0, -0.0, 0.0, 0.0, 1e-300, 2.0})});
    // Lowest and highest draw coincide here, so the range is zero and the 1001 evenly spaced grid
    // points are all 3.25.
    arrays.push_back({"one draw", {3.25}});
    // At the bandwidths tried, at most 0.06, the points midway are out of reach of both draws and
    // have a density of exactly zero.
    arrays.push_back({"two far apart", {0.0, 1.0}});
    return arrays;
}

// The grid points of a density drawing over [lo, hi].
std::vector<double> GridPoints(double lo, double hi)
{
    std::vector<double> xs;
    const double range = hi - lo;
    for (int i = 0; i <= 1000; ++i)
        xs.push_back((i * range) / 1000 + lo);
    // Points beyond the draws and exactly on them.
    xs.push_back(lo - 10 * (range + 1));
    // The 1 keeps this point away from the draws even when the range is zero. The points from here
    // on are out of ascending order, so the grid functions cannot rely on a sorted grid.
    xs.push_back(hi + 10 * (range + 1));
    xs.push_back(lo);
    xs.push_back(hi);
    return xs;
}

// Compares more strictly than ==, which takes 0.0 and -0.0 for equal.
std::uint64_t Bits(double v)
{
    return std::bit_cast<std::uint64_t>(v);
}

TEST(k_smoother_grid, EqualsThePlainLoopBitForBit)
{
    const unsigned threadCounts[] = {1, 2, 7, 64};
    const double widthFactors[] = {0.1, 0.5, 1.0, 3.0};
    for (const DrawArray& a : DrawArrays()) {
        const int N = static_cast<int>(a.sorted.size());
        const double lo = a.sorted.front();
        const double hi = a.sorted.back();
        const std::vector<double> xs = GridPoints(lo, hi);
        const int count = static_cast<int>(xs.size());
        // A range of zero would give a bandwidth of zero, and the density divides by it.
        const double defaultWidth = hi > lo ? (hi - lo) / 50 : 0.25;
        std::vector<double> widths;
        for (double f : widthFactors)
            widths.push_back(defaultWidth * f);
        // The default here is 10 / 50 = 0.2, and none of its multiples is the 0.25 that puts
        // samples on the cut.
        if (a.name == "quarters on the cut")
            widths.push_back(0.25);
        for (double sgm : widths) {
            std::vector<double> plain(xs.size());
            for (int k = 0; k < count; ++k)
                plain[static_cast<std::size_t>(k)] =
                    k_smoother(xs[static_cast<std::size_t>(k)], a.sorted.data(), N, sgm);
            for (unsigned threads : threadCounts) {
                SCOPED_TRACE(a.name + ", bandwidth " + std::to_string(sgm) + ", " + std::to_string(threads) +
                             " threads");
                // A density is never negative, so an element the function failed to write shows up
                // as a mismatch.
                std::vector<double> fast(xs.size(), -1.0);
                cmmn::k_smoother_grid(xs.data(), fast.data(), count, a.sorted.data(), N, sgm, threads);
                // Counted, so that a broken case gives one message and not one for each of 1005
                // points.
                int mismatches = 0;
                for (int k = 0; k < count; ++k)
                    if (Bits(fast[static_cast<std::size_t>(k)]) != Bits(plain[static_cast<std::size_t>(k)]))
                        ++mismatches;
                EXPECT_EQ(mismatches, 0);
            }
        }
    }
}

// The index of the grid's largest value, found from bounds and a few full
// sums, is the one a scan of every value finds: the lowest of equal maxima.
TEST(k_smoother_grid_argmax, EqualsTheScanOfTheWholeGrid)
{
    std::vector<DrawArray> arrays = DrawArrays();
    // Two equally high peaks, and a plateau of equal draws.
    std::vector<double> twin(2000);
    // Already ascending, so it needs no Sorted. The peaks at -1 and 1 are too far apart to overlap
    // at these bandwidths and come out equal, and the expected index is 0, the lower one.
    for (std::size_t k = 0; k < twin.size(); ++k)
        twin[k] = k < 1000 ? -1.0 : 1.0;
    arrays.push_back({"two equal peaks", twin});
    const double widthFactors[] = {0.02, 0.1, 0.5, 1.0, 3.0};
    for (const DrawArray& a : arrays) {
        const int N = static_cast<int>(a.sorted.size());
        const double lo = a.sorted.front();
        const double hi = a.sorted.back();
        const std::vector<double> xs = GridPoints(lo, hi);
        const int count = static_cast<int>(xs.size());
        const double defaultWidth = hi > lo ? (hi - lo) / 50 : 0.25;
        for (double f : widthFactors) {
            const double sgm = defaultWidth * f;
            SCOPED_TRACE(a.name + ", bandwidth " + std::to_string(sgm));
            int m = 0;
            std::vector<double> plain(xs.size());
            for (int k = 0; k < count; ++k) {
                plain[static_cast<std::size_t>(k)] =
                    k_smoother(xs[static_cast<std::size_t>(k)], a.sorted.data(), N, sgm);
                // The strict comparison keeps the first of equal maxima, which is the rule the
                // function under test must follow.
                if (plain[static_cast<std::size_t>(m)] < plain[static_cast<std::size_t>(k)])
                    m = k;
            }
            EXPECT_EQ(cmmn::k_smoother_grid_argmax(xs.data(), count, a.sorted.data(), N, sgm), m);
        }
    }
}

}  // namespace
