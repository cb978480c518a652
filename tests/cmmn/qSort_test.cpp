/*
 * Checks an in-place sort of doubles over an inclusive index range, its concurrent and
 * one-thread-per-array forms, a radix sort that may decline its input, and the picking of
 * quantiles from a sorted array. The plain sort is first held against written-out arrays and
 * std::sort, where equality of values is enough. It then serves as the reference for the other
 * sorts, whose results are compared with its own byte by byte. Random inputs come from engines
 * with fixed seeds and imitate a chain's draws, with long runs of repeated values.
 */
#include "cmmn/qSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cmmn/cmmn.h"

namespace {

using cmmn::qSort;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Takes its argument by value, so the caller's vector stays unsorted and can still be copied or
// compared afterwards.
std::vector<double> Sorted(std::vector<double> v)
{
    // An empty vector has no last index: the call would pass -1 as the upper bound, with a data
    // pointer that may be null.
    if (!v.empty())
        qSort(v.data(), 0, static_cast<int>(v.size()) - 1);
    return v;
}

TEST(qSort, FixedArrays)
{
    struct Row {
        const char* name;
        std::vector<double> input;
        std::vector<double> expected;
    };
    // In the two pivot rows the extreme value sits at index 2, the middle of 0 to 4.
    const Row rows[] = {
        {"all equal", {2.5, 2.5, 2.5, 2.5, 2.5}, {2.5, 2.5, 2.5, 2.5, 2.5}},
        {"one element", {7}, {7}},
        {"two descending", {2, 1}, {1, 2}},
        {"ascending", {-3, -1, 0, 2, 9, 11}, {-3, -1, 0, 2, 9, 11}},
        {"descending", {11, 9, 2, 0, -1, -3}, {-3, -1, 0, 2, 9, 11}},
        {"runs of ties", {3, 1, 3, 3, 1, 2, 3, 1, 1, 2}, {1, 1, 1, 1, 2, 2, 3, 3, 3, 3}},
        {"pivot is the minimum", {5, 4, 1, 6, 7}, {1, 4, 5, 6, 7}},
        {"pivot is the maximum", {1, 2, 9, 3, 4}, {1, 2, 3, 4, 9}},
        {"infinities", {kInf, -kInf, 0, -1e308}, {-kInf, -1e308, 0, kInf}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Sorted(row.input), row.expected);
    }
}

TEST(qSort, EmptyAndSingleRangesLeaveTheArrayAlone)
{
    std::vector<double> v{3, 1, 2};
    // Equal bounds name one element, since the upper bound is inclusive.
    qSort(v.data(), 1, 1);
    EXPECT_EQ(v, (std::vector<double>{3, 1, 2}));
    // A lower bound above the upper one is an empty range.
    qSort(v.data(), 2, 0);
    EXPECT_EQ(v, (std::vector<double>{3, 1, 2}));
}

TEST(qSort, SortsOnlyTheInclusiveRange)
{
    std::vector<double> v{9, 8, 5, 3, 4, 1, 0, -1};
    // Indices 2 to 5 hold 5, 3, 4, 1 and become 1, 3, 4, 5. The neighbours 9, 8 and 0, -1 would
    // move if the sort strayed outside its bounds, because they are out of order with the range.
    qSort(v.data(), 2, 5);
    EXPECT_EQ(v, (std::vector<double>{9, 8, 1, 3, 4, 5, 0, -1}));
}

// Arrays like a chain's draws: few distinct values, long runs of repeats.
TEST(qSort, AgreesWithStdSortOnArraysWithManyTies)
{
    std::mt19937 engine(20240511u);
    struct Row {
        int length;
        std::uint32_t distinct;
    };
    // From no ties being likely to matter up to all ties: {64, 1} is one value throughout, and
    // {100000, 400} repeats each value about 250 times.
    const Row rows[] = {{2, 2}, {3, 2}, {17, 3}, {64, 1}, {100, 5}, {1000, 7}, {4096, 50}, {100000, 400}};
    for (const Row& row : rows) {
        SCOPED_TRACE("length " + std::to_string(row.length) + ", distinct " + std::to_string(row.distinct));
        for (int trial = 0; trial < 5; ++trial) {
            std::vector<double> v(static_cast<std::size_t>(row.length));
            // Multiples of 0.25 are exact in binary, so equal draws are true ties. With 3 distinct
            // values the draws are -3, -2.75 and -2.5.
            for (double& x : v)
                x = static_cast<double>(engine() % row.distinct) * 0.25 - 3;
            std::vector<double> expected = v;
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(Sorted(v), expected);
        }
    }
}

TEST(qSort, RunsOfRepeatsFromAChainSortCorrectly)
{
    // A random walk that repeats its value most of the time, as a chain with
    // a low acceptance rate does.
    std::mt19937 engine(7u);
    std::vector<double> v(100000);
    double state = 0;
    for (double& x : v) {
        // The remainder, 0 to 20, becomes an int before 10 is subtracted, as an unsigned
        // difference would wrap below zero. The steps run from -0.1 to 0.1.
        if (engine() % 4 == 0)
            state += static_cast<double>(static_cast<int>(engine() % 21) - 10) * 0.01;
        x = state;
    }
    std::vector<double> expected = v;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(v), expected);
}

TEST(QuantileIndex, FloorOfTheDoubleProduct)
{
    struct Row {
        int n;
        double p;
        int k;
    };
    // The index counts from zero, and with p below 1 it stays below n: 5 * 0.5 = 2.5 gives 2, and
    // 1 * 0.975 gives 0, the sole element.
    const Row rows[] = {
        {100000, 0.025, 2500},
        {100000, 0.25, 25000},
        {100000, 0.5, 50000},
        {100000, 0.75, 75000},
        {100000, 0.975, 97500},
        {4, 0.25, 1},
        {4, 0.5, 2},
        {4, 0.75, 3},
        {5, 0.5, 2},
        {1, 0.975, 0},
        {40, 0.025, 1},
        // 100 * 0.29 is 28.999999999999996 in double precision.
        {100, 0.29, 28},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("n " + std::to_string(row.n) + ", p " + std::to_string(row.p));
        EXPECT_EQ(cmmn::QuantileIndex(row.n, row.p), row.k);
    }
}

TEST(Quantile, PicksTheElementWithoutInterpolation)
{
    const double four[] = {1, 2, 3, 4};
    // 4 * 0.25 = 1, and index 1 holds the second value, 2.
    EXPECT_EQ(cmmn::Quantile(four, 4, 0.25), 2);
    EXPECT_EQ(cmmn::Quantile(four, 4, 0.5), 3);  // upper of the two middle ones
    EXPECT_EQ(cmmn::Quantile(four, 4, 0.75), 4);

    const double equal[] = {0.5, 0.5, 0.5};
    for (double p : {0.025, 0.25, 0.5, 0.75, 0.975})
        EXPECT_EQ(cmmn::Quantile(equal, 3, p), 0.5);
}

TEST(Quantile, UpperLimitIsThe97501stSmallestOf100000)
{
    std::vector<double> v(100000);
    // Once sorted, index i holds i + 1, so an index wrong by one changes the result. For p = 0.975
    // the index is 97500 and the value 97501.
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<double>(v.size() - i);  // 100000 down to 1
    qSort(v.data(), 0, static_cast<int>(v.size()) - 1);
    EXPECT_EQ(cmmn::Quantile(v.data(), 100000, 0.975), 97501);
    EXPECT_EQ(cmmn::Quantile(v.data(), 100000, 0.025), 2501);
}

TEST(SampleStore, StartsEmpty)
{
    // These are variables shared by the whole process, so the test holds as long as nothing run
    // earlier in it has filled them.
    EXPECT_EQ(cmmn::n_data, 0);
    EXPECT_TRUE(cmmn::smpl_mu1.empty());
    EXPECT_TRUE(cmmn::smpl_rho.empty());
    EXPECT_EQ(cmmn::sqr(-0.5), 0.25);
}

}  // namespace

namespace {

// The concurrent sort ends bit for bit as qSort leaves the array: runs of
// repeats and zeros of both signs (whose order among themselves is qSort's
// own), a sub-range with its neighbours untouched, ranges around the size
// below which a range is not split, and depths from none to more than the
// range needs.
TEST(qSortConcurrent, EqualsqSort)
{
    std::mt19937_64 gen(11);
    for (const int n : {1, 2, 8191, 8192, 8193, 40000, 100000}) {
        std::vector<double> values;
        double state = 0;
        for (int i = 0; i < n; ++i) {
            // About four draws in ten take a new value, from -1 to 1 in quarters; a negative sign
            // times 0 gives -0.0.
            if (gen() % 10 < 4)
                state = ((gen() & 1) != 0 ? -1.0 : 1.0) * static_cast<double>(gen() % 5) / 4.0;
            values.push_back(state);
        }
        for (const int depth : {0, 1, 3, 8}) {
            for (const bool inner : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "n " << n << ", depth " << depth << (inner ? ", inner" : ""));
                // The inner range drops a tenth at each end: for n = 40000 it runs from 4000 to
                // 35999.
                const int Lb = inner ? n / 10 : 0;
                const int Ub = inner ? n - 1 - n / 10 : n - 1;
                std::vector<double> alone = values;
                std::vector<double> together = values;
                qSort(alone.data(), Lb, Ub);
                cmmn::qSortConcurrent(together.data(), Lb, Ub, depth);
                // The whole array is compared, not just the sorted range, so a write outside the
                // bounds shows. Comparing bytes also tells -0.0 from 0.0, which == does not.
                EXPECT_EQ(std::memcmp(alone.data(), together.data(), values.size() * sizeof(double)), 0);
            }
        }
    }
}

// Each array sorted on its own thread ends bit for bit as qSort alone leaves
// it: signed zeros, which compare equal, keep qSort's own order among them.
TEST(qSortEach, EqualsqSortOneAfterTheOther)
{
    std::mt19937_64 gen(7);
    const int n = 20000;
    std::vector<std::vector<double>> arrays(5);
    for (std::size_t k = 0; k < arrays.size(); ++k) {
        double state = 0;
        for (int i = 0; i < n; ++i) {
            // Runs of repeats, and zeros of both signs in the first array.
            if (gen() % 10 < 4)
                state = k == 0 ? ((gen() & 1) != 0 ? -1.0 : 1.0) * static_cast<double>(gen() % 3)
                               : static_cast<double>(gen() % 1000) / 7.0 - 50;
            arrays[k].push_back(state);
        }
    }
    std::vector<std::vector<double>> alone = arrays;
    for (auto& a : alone)
        qSort(a.data(), 0, n - 1);
    // The length must match the number of arrays. The pointers stay valid because no vector grows
    // after this point.
    double* heads[5];
    for (std::size_t k = 0; k < arrays.size(); ++k)
        heads[k] = arrays[k].data();
    // The second argument is the length shared by all the arrays, not an inclusive last index as
    // in qSort.
    cmmn::qSortEach(heads, n);
    for (std::size_t k = 0; k < arrays.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(std::memcmp(arrays[k].data(), alone[k].data(), n * sizeof(double)), 0);
    }
}

// Where it sorts at all, the radix sort leaves exactly qSort's array; where
// the values hold a zero or a NaN it declines and changes nothing.
TEST(RadixSortDraws, EqualsqSortOrDeclines)
{
    std::mt19937_64 gen(11);
    // Values lie within scale of offset: 165 and 1.5 give positive draws alone, while 0.1 and 0.9
    // span -0.8 to 1.
    const auto chainLike = [&gen](int n, double scale, double offset) {
        std::vector<double> v;
        double state = offset;
        for (int i = 0; i < n; ++i) {
            if (gen() % 10 < 4)  // accepted: a new value; otherwise a repeat
                state = offset + scale * (static_cast<double>(gen() % 2000001) / 1e6 - 1);
            // A zero would make the radix sort decline, so scale is stored in its place and the
            // rows built here can expect true.
            v.push_back(state == 0 ? scale : state);
        }
        return v;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The smallest subnormal is not zero, so a row holding it and its negative must still be
    // sorted.
    const double tiny = std::numeric_limits<double>::denorm_min();
    const struct {
        const char* name;
        std::vector<double> values;
        bool sorts;
    } cases[] = {
        {"positive with runs", chainLike(30000, 1.5, 165.0), true},
        {"both signs with runs", chainLike(30000, 0.9, 0.1), true},
        {"negative only", chainLike(5000, 3.0, -1000.0), true},
        {"across many binades", {1e300, -1e-300, 3.5, tiny, -tiny, 7e-310, -inf, inf, 2.0, 2.0, -5.0}, true},
        {"one value", {4.0}, true},
        {"one long run", std::vector<double>(1000, 2.5), true},
        {"runs apart of one value", {3.0, 3.0, -1.0, 3.0, 3.0, 3.0, -1.0, 7.0, 3.0}, true},
        {"a run of zeros after a run", {2.0, 2.0, 2.0, 0.0, 0.0, 1.0}, false},
        {"a run of NaN", {std::nan(""), std::nan(""), 1.0}, false},
        {"empty", {}, true},
        {"a positive zero", {3.0, 0.0, -1.0}, false},
        {"a negative zero", {3.0, -0.0, -1.0}, false},
        {"a NaN", {3.0, std::nan(""), -1.0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> radix = c.values;
        std::vector<double> plain = c.values;
        const int n = static_cast<int>(radix.size());
        EXPECT_EQ(cmmn::RadixSortDraws(radix.data(), n), c.sorts);
        // When the radix sort declines, plain keeps the input order, so the comparison below
        // proves that the array was left unchanged. The test on n keeps an upper bound of -1 from
        // qSort in the empty case.
        if (c.sorts && n > 0) {
            cmmn::qSort(plain.data(), 0, n - 1);
        }
        ASSERT_EQ(radix.size(), plain.size());
        if (n > 0) {
            // Bytes are compared because a NaN never equals itself under ==, which would fail the
            // declined NaN rows even when nothing had changed.
            EXPECT_EQ(std::memcmp(radix.data(), plain.data(), radix.size() * sizeof(double)), 0);
        }
    }
}

}  // namespace
