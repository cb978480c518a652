/*
 * Checks the grid of prior widths, the list of prefix lengths, the running correlations and the
 * Bayes factors computed from them on several workers. The stages form a chain: the counts pick
 * the prefixes, each prefix yields an r, and counts and r together yield the sequence of factors.
 * Each stage is tested with its own input, so a failure points to one stage. A NaN correlation
 * must travel through the chain as NaN.
 */
#include "diagnostics/RhoBayesFactorSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Kestrane {
namespace {

TEST(RobustnessWidths, LogSpacedWithOneAndTheChosenWidth)
{
    for (double chosen : {0.37, 1.0, 0.01, 5.0}) {
        SCOPED_TRACE(chosen);
        const std::vector<double> widths = RobustnessWidths(chosen);
        EXPECT_GE(widths.size(), 100u);
        EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
        EXPECT_EQ(std::adjacent_find(widths.begin(), widths.end()), widths.end());
        // Exact equality: the ends must be 0.01 and 2 themselves, not values rounded on the way
        // back from a logarithm. A chosen width of 5 becomes the new last entry, while 0.01
        // coincides with the first and must not appear twice.
        EXPECT_EQ(widths.front(), std::min(0.01, chosen));
        EXPECT_EQ(widths.back(), std::max(2.0, chosen));
        EXPECT_NE(std::find(widths.begin(), widths.end(), 1.0), widths.end());
        EXPECT_NE(std::find(widths.begin(), widths.end(), chosen), widths.end());
        // Away from the two added widths, a constant ratio: 200^(1/119).
        const double ratio = std::pow(200.0, 1.0 / (kRobustnessWidths - 1));
        // Entries 1 and 2 are plain grid points for all four chosen widths, since 0.37, 1 and 5
        // land far above them. The ratio is about 1.0455.
        EXPECT_NEAR(widths[2] / widths[1], ratio, 1e-12);
    }
}

TEST(SequentialCounts, EveryPairUpToAThousandThenAThousandMore)
{
    // Counts start at 3, so n up to 2000 gives n - 2 of them: 1500 gives 1498. Beyond that the
    // size stays at 998 + 1000 = 1998.
    const struct {
        long long n;
        std::size_t size;
        long long last;
    } cases[] = {{3, 1, 3},          {4, 2, 4},          {1000, 998, 1000},  {1001, 999, 1001},
                 {1500, 1498, 1500}, {2000, 1998, 2000}, {2001, 1998, 2001}, {10000000, 1998, 10000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const std::vector<long long> counts = SequentialCounts(c.n);
        ASSERT_EQ(counts.size(), c.size);
        EXPECT_EQ(counts.front(), 3);
        EXPECT_EQ(counts.back(), c.last);
        // With greater_equal the search finds a neighbour that fails to grow, so reaching the end
        // proves the counts strictly increasing.
        EXPECT_TRUE(std::adjacent_find(counts.begin(), counts.end(), std::greater_equal<>()) == counts.end());
        for (std::size_t i = 1; i < counts.size() && counts[i] <= 1000; ++i)
            EXPECT_EQ(counts[i], counts[i - 1] + 1);
        // Evenly spaced beyond: the steps differ by at most one pair.
        if (c.n > 2000) {
            // Index 997 holds 1000, so this is the step between the first two counts past it. For
            // n = 2001, 1000 counts cover 1001 pairs, so steps of 1 and 2 must both pass.
            const long long step = counts[999] - counts[998];
            for (std::size_t i = 999; i < counts.size(); ++i)
                EXPECT_LE(std::llabs(counts[i] - counts[i - 1] - step), 1);
        }
    }
}

// Two passes over each prefix: the means, then the centred sums.
double TwoPassCorrelation(const std::vector<std::pair<double, double>>& pairs, long long c)
{
    double mx = 0, my = 0;
    for (long long i = 0; i < c; ++i) {
        mx += pairs[static_cast<std::size_t>(i)].first;
        my += pairs[static_cast<std::size_t>(i)].second;
    }
    mx /= static_cast<double>(c);
    my /= static_cast<double>(c);
    double sxx = 0, syy = 0, sxy = 0;
    for (long long i = 0; i < c; ++i) {
        // Centring comes before squaring: near 1e8 the squares are about 1e16, where neighbouring
        // doubles lie 2 apart and a spread of order 1 would vanish.
        const double dx = pairs[static_cast<std::size_t>(i)].first - mx;
        const double dy = pairs[static_cast<std::size_t>(i)].second - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    return sxy / std::sqrt(sxx * syy);
}

TEST(PrefixCorrelations, AgreeWithTwoPassesOverEachPrefix)
{
    // A large mean with a small spread, where raw sums would lose the
    // correlation, and a prefix without spread in x.
    std::vector<std::pair<double, double>> pairs{{1e8 + 1, 3}, {1e8 + 1, 5}, {1e8 + 1, 4}};
    for (int i = 0; i < 3000; ++i)
        pairs.emplace_back(1e8 + std::sin(i * 0.7) + (i % 3), std::cos(i * 1.3) + 0.4 * std::sin(i * 0.7));
    const std::vector<long long> counts{3, 4, 5, 17, 1000, 3003};
    const std::vector<double> r =
        PrefixCorrelations(counts, [&pairs](long long i) { return pairs[static_cast<std::size_t>(i)]; });
    ASSERT_EQ(r.size(), counts.size());
    EXPECT_TRUE(std::isnan(r[0]));
    // Starts at 1 because the first prefix has the same x three times and its NaN is near nothing.
    // The fourth pair brings the first spread in x.
    for (std::size_t k = 1; k < counts.size(); ++k) {
        SCOPED_TRACE(counts[k]);
        EXPECT_NEAR(r[k], TwoPassCorrelation(pairs, counts[k]), 1e-9);
    }
}

// The figures are the same whichever worker computes them.
TEST(BayesFactorSeries, TheSameOnOneTwoAndFourWorkers)
{
    const std::vector<long long> counts = SequentialCounts(60);
    std::vector<double> r;
    for (long long c : counts)
        r.push_back(0.9 * std::sin(static_cast<double>(c)));
    // Stands for a prefix without spread, here the one of 8 pairs.
    r[5] = std::nan("");
    const std::vector<double> one = BayesFactorSequence(counts, r, {0.5, true}, 1);
    EXPECT_TRUE(std::isnan(one[5]));
    const std::vector<RobustnessPoint> robustOne = BayesFactorRobustness(25, 0.4, 0.3, 1);
    for (unsigned workers : {2u, 4u}) {
        SCOPED_TRACE(workers);
        const std::vector<double> many = BayesFactorSequence(counts, r, {0.5, true}, workers);
        // Bytes are compared because NaN is unequal to itself under ==.
        EXPECT_EQ(std::memcmp(one.data(), many.data(), one.size() * sizeof(double)), 0);
        const std::vector<RobustnessPoint> robust = BayesFactorRobustness(25, 0.4, 0.3, workers);
        ASSERT_EQ(robust.size(), robustOne.size());
        EXPECT_EQ(std::memcmp(robust.data(), robustOne.data(), robust.size() * sizeof(RobustnessPoint)), 0);
    }
    // The peak of 3 is shared by widths 0.5 and 1: the earlier one wins, and the NaN at 2 must
    // not.
    EXPECT_EQ(WidestEvidenceWidth({{0.1, 1, 0, 0}, {0.5, 3, 0, 0}, {1, 3, 0, 0}, {2, std::nan(""), 0, 0}}),
              0.5);
}

}  // namespace
}  // namespace Kestrane
