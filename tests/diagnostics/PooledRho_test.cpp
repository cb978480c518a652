#include "diagnostics/PooledRho.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "diagnostics/RhoPosterior.h"

namespace Kestrane {
namespace {

// The reference figures come from make-reference-pool.py beside this test:
// an independent quadrature (its own kernel by Gauss-Legendre on 600 nodes,
// Simpson's rule in tau, cubic splines, Gauss-Hermite on 120 nodes), to
// about 1e-6. Ours must agree to 1e-4 on the rho scale (and on tau's).
constexpr double kTolerance = 1e-4;

struct ShrunkenRow {
    std::size_t group;
    PooledFigure figure;
};

struct PoolCase {
    const char* name;
    std::vector<PoolGroup> groups;
    PooledFigure common;
    double logBayesFactor10;
    PooledFigure random, tau, newGroup;
    std::vector<ShrunkenRow> shrunken;
};

// A row shows its name where GoogleTest prints the parameter (ctest's names,
// --gtest_list_tests, failures) instead of a dump of its bytes.
void PrintTo(const PoolCase& row, std::ostream* os)
{
    *os << row.name;
}

// Forty groups of 10 to 100 pairs whose r spread from 0.05 to 0.65.
std::vector<PoolGroup> FortyGroups()
{
    std::vector<PoolGroup> groups;
    for (int k = 0; k < 40; ++k)
        groups.push_back({10 + (17 * k) % 91, 0.35 + 0.3 * std::sin(1.7 * k)});
    return groups;
}

void ExpectFigure(const PooledFigure& got, const PooledFigure& want, bool share = true)
{
    EXPECT_NEAR(got.median, want.median, kTolerance);
    EXPECT_NEAR(got.lower, want.lower, kTolerance);
    EXPECT_NEAR(got.upper, want.upper, kTolerance);
    if (share) {
        EXPECT_NEAR(got.probPositive, want.probPositive, kTolerance);
    }
}

class PooledRhoReference : public ::testing::TestWithParam<PoolCase> {};

TEST_P(PooledRhoReference, AgreesWithAnIndependentQuadrature)
{
    const PoolCase& c = GetParam();
    const PooledRho pooled = PoolRho(c.groups);
    {
        SCOPED_TRACE("common_rho");
        ExpectFigure(pooled.common, c.common);
        EXPECT_NEAR(pooled.logBayesFactor10, c.logBayesFactor10, kTolerance);
    }
    {
        SCOPED_TRACE("random_rho");
        ExpectFigure(pooled.random, c.random);
    }
    {
        SCOPED_TRACE("random_tau");
        ExpectFigure(pooled.tau, c.tau, false);
        EXPECT_EQ(pooled.tau.probPositive, 1);
    }
    {
        SCOPED_TRACE("random_new_rho");
        ExpectFigure(pooled.newGroup, c.newGroup);
    }
    ASSERT_EQ(pooled.shrunken.size(), c.groups.size());
    for (const ShrunkenRow& row : c.shrunken) {
        SCOPED_TRACE("rho[" + std::to_string(row.group) + "]");
        ExpectFigure(pooled.shrunken[row.group], row.figure);
    }
}

// Made by make-reference-pool.py: three groups, forty of varied n, one of
// 5000 pairs among small ones, three large alike groups (tau near 0), and
// a million pairs beside 10 and 3 (a pile-up at small tau, |r| near 1).
const PoolCase kCases[] = {
    {"three",
     {{20, 0.3}, {50, 0.5}, {10, -0.1}},
     {0.4016387, 0.1875446, 0.5790324, 0.9997705},
     4.282384,
     {0.3466896, -0.2184793, 0.6528771, 0.9181208},
     {0.2413351, 0.0120828, 0.8437769, 1.0000000},
     {0.3570802, -0.5811682, 0.8326378, 0.8437869},
     {{0, {0.3428087, -0.0671134, 0.6185219, 0.9532557}},
      {1, {0.4543091, 0.2189767, 0.6476405, 0.9998278}},
      {2, {0.2526690, -0.4323181, 0.6067624, 0.7805936}}}},
    {"forty",
     FortyGroups(),
     {0.3704273, 0.3315566, 0.4080421, 1.0000000},
     141.251527,
     {0.3739463, 0.2990050, 0.4447816, 1.0000000},
     {0.2165448, 0.1546666, 0.2998865, 1.0000000},
     {0.3739133, -0.0554936, 0.6870471, 0.9586889},
     {{0, {0.3734927, 0.0115879, 0.6491759, 0.9781001}},
      {1, {0.5340210, 0.2893509, 0.7194138, 0.9999387}},
      {39, {0.3055691, 0.0436254, 0.5256896, 0.9882255}}}},
    {"large",
     {{5000, 0.42}, {30, 0.1}, {25, 0.6}, {12, -0.2}},
     {0.4184976, 0.3954840, 0.4409859, 1.0000000},
     482.077425,
     {0.3356457, -0.1518646, 0.6042311, 0.9329150},
     {0.2813811, 0.0216024, 0.8155300, 1.0000000},
     {0.3489968, -0.5662055, 0.8270770, 0.8304997},
     {{0, {0.4196169, 0.3965282, 0.4421781, 1.0000000}},
      {1, {0.2103126, -0.1733896, 0.4764102, 0.8590808}},
      {2, {0.4890484, 0.2129865, 0.7442614, 0.9990131}},
      {3, {0.1553403, -0.4749443, 0.5211974, 0.6825732}}}},
    {"alike",
     {{2000, 0.5}, {1500, 0.51}, {2500, 0.49}},
     {0.4983424, 0.4790700, 0.5171346, 1.0000000},
     851.208881,
     {0.4987598, 0.4154499, 0.5664380, 0.9991980},
     {0.0252193, 0.0010203, 0.2960613, 1.0000000},
     {0.4987230, 0.3314204, 0.6290798, 0.9954093},
     {{0, {0.4993559, 0.4715381, 0.5269583, 1.0000000}},
      {1, {0.5034310, 0.4746497, 0.5374190, 1.0000000}},
      {2, {0.4943688, 0.4661348, 0.5185692, 1.0000000}}}},
    {"extreme",
     {{1000000, 0.3}, {10, 0.9}, {3, -0.99}},
     {0.3000049, 0.2982203, 0.3017875, 1.0000000},
     47150.336959,
     {0.4814880, -0.4703200, 0.8883370, 0.8837900},
     {0.5808186, 0.1066550, 1.2957988, 1.0000000},
     {0.4780763, -0.8619940, 0.9738061, 0.7888140},
     {{0, {0.3000014, 0.2982167, 0.3017839, 1.0000000}},
      {1, {0.8292143, 0.3077154, 0.9614360, 0.9988897}},
      {2, {0.3625348, -0.9717794, 0.9657268, 0.6920423}}}},
};

INSTANTIATE_TEST_SUITE_P(Sets, PooledRhoReference, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// One group alone: the common rho is that group's exact posterior, to the
// exact posterior's own accuracy.
TEST(PooledRho, OneGroupsCommonRhoIsItsExactPosterior)
{
    const struct {
        long long n;
        double r;
    } cases[] = {{3, 0.2}, {12, -0.7}, {200, 0.95}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n = " << c.n << ", r = " << c.r);
        const PooledRho pooled = PoolRho({{c.n, c.r}});
        const RhoPosterior exact = ExactRhoPosterior(c.n, c.r);
        EXPECT_NEAR(pooled.common.median, exact.median, kTolerance);
        EXPECT_NEAR(pooled.common.lower, exact.lower, kTolerance);
        EXPECT_NEAR(pooled.common.upper, exact.upper, kTolerance);
        EXPECT_NEAR(pooled.common.probPositive, exact.probPositive, kTolerance);
        EXPECT_NEAR(pooled.logBayesFactor10, exact.logBayesFactor10, kTolerance);
    }
}

// Groups that are mirror images give medians of 0 and shares of one half,
// and each group's shrunken rho is the mirror of its twin's.
TEST(PooledRho, MirroredGroupsGiveSymmetricFigures)
{
    const PooledRho pooled = PoolRho({{30, 0.4}, {30, -0.4}, {80, 0.1}, {80, -0.1}});
    for (const PooledFigure* f : {&pooled.common, &pooled.random, &pooled.newGroup}) {
        EXPECT_NEAR(f->median, 0, 1e-6);
        EXPECT_NEAR(f->lower, -f->upper, 1e-6);
        EXPECT_NEAR(f->probPositive, 0.5, 1e-6);
    }
    for (std::size_t j : {0u, 2u}) {
        SCOPED_TRACE(j);
        EXPECT_NEAR(pooled.shrunken[j].median, -pooled.shrunken[j + 1].median, 1e-6);
        EXPECT_NEAR(pooled.shrunken[j].lower, -pooled.shrunken[j + 1].upper, 1e-6);
    }
}

}  // namespace
}  // namespace Kestrane
