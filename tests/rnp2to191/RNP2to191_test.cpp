#include "rnp2to191/RNP2to191.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/GeneratorPosition.h"

namespace {

using Kestrane::testing::SamePosition;
using rnp2to191::RNP2to191;

using Triple = std::array<std::int64_t, 3>;

Triple Component1(const RNP2to191& g)
{
    return {g.hist1[0], g.hist1[1], g.hist1[2]};
}
Triple Component2(const RNP2to191& g)
{
    return {g.hist2[0], g.hist2[1], g.hist2[2]};
}

// A generator with the given triples, newest value first.
RNP2to191 WithState(const Triple& h1, const Triple& h2)
{
    RNP2to191 g;
    for (int c = 0; c < 3; ++c) {
        g.hist1[c] = h1[static_cast<std::size_t>(c)];
        g.hist2[c] = h2[static_cast<std::size_t>(c)];
    }
    return g;
}

RNP2to191 AfterSteps(RNP2to191 g, long long steps)
{
    for (long long k = 0; k < steps; ++k)
        g.uni();
    return g;
}

// Relative agreement to the 14 significant digits the reference figures carry.
void ExpectClose(double expected, double actual)
{
    EXPECT_NEAR(expected, actual, std::fabs(expected) * 5e-14) << "actual " << actual;
}

// ---- Construction and the uniform step ----

TEST(RNP2to191, ConstantsOfTheStep)
{
    const RNP2to191 g;
    EXPECT_EQ(g.p1, 4294967087);
    EXPECT_EQ(g.p2, 4294944443);
    EXPECT_EQ(g.norm, 2.328306549295728e-10);
    EXPECT_EQ(g.valueAtZero, 0.9999999997671694);
    // One division, not p1 * norm, which is one ulp larger.
    EXPECT_LT(g.valueAtZero, static_cast<double>(g.p1) * g.norm);
}

TEST(RNP2to191, InitialState)
{
    const RNP2to191 g;
    EXPECT_EQ(Component1(g), (Triple{3, 2, 1}));
    EXPECT_EQ(Component2(g), (Triple{6, 5, 4}));
}

TEST(RNP2to191, FirstThreeDrawsAndStates)
{
    struct Row {
        double u;
        Triple h1, h2;
    };
    const Row rows[] = {
        {0.0010094978404174444, {1996432, 3, 2}, {4292627759, 6, 5}},
        {0.595003783879985, {2589284, 1996432, 3}, {1742034702, 4292627759, 6}},
        {0.3578345376135744, {1831053652, 2589284, 1996432}, {294166090, 1742034702, 4292627759}},
    };
    RNP2to191 g;
    int call = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("call " + std::to_string(++call));
        EXPECT_EQ(g.uni(), row.u);
        EXPECT_EQ(Component1(g), row.h1);
        EXPECT_EQ(Component2(g), row.h2);
    }
}

TEST(RNP2to191, CombinedResidueZeroGivesValueAtZero)
{
    // Both components step to 0, so y1 = y2.
    RNP2to191 g = WithState({1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(g.uni(), 0.9999999997671694);
}

TEST(RNP2to191, CombinedResidueOneGivesNorm)
{
    // 3747216340 is the inverse of 1403580 modulo p1, so component 1 steps to
    // 1 while component 2 steps to 0: the smallest possible result.
    RNP2to191 g = WithState({0, 3747216340, 0}, {0, 1, 0});
    EXPECT_EQ(g.uni(), g.norm);
    EXPECT_EQ(g.hist1[0], 1);
    EXPECT_EQ(g.hist2[0], 0);
}

TEST(RNP2to191, DrawsStayInsideOpenUnitIntervalAndStateInRange)
{
    RNP2to191 g;
    for (int k = 0; k < 200000; ++k) {
        const double u = g.uni();
        ASSERT_GT(u, 0.0);
        ASSERT_LT(u, 1.0);
        for (int c = 0; c < 3; ++c) {
            ASSERT_GE(g.hist1[c], 0);
            ASSERT_LT(g.hist1[c], g.p1);
            ASSERT_GE(g.hist2[c], 0);
            ASSERT_LT(g.hist2[c], g.p2);
        }
    }
}

TEST(RNP2to191, CopyContinuesTheSameSequenceOnItsOwn)
{
    RNP2to191 g;
    g.uni();
    RNP2to191 copy = g;
    const double next = g.uni();
    g.uni();
    EXPECT_EQ(copy.uni(), next);
}

// A batch of normal and uniform pairs gives the draws of the calls one by
// one, bit for bit, and leaves the generator where they leave it.
TEST(RNP2to191, NormalUniformPairsEqualTheCallsOneByOne)
{
    const struct {
        const char* name;
        int jumps;  // of 2^100 before the batch
        int count;
    } rows[] = {
        {"none", 0, 0},
        {"one pair", 0, 1},
        {"an iteration's five", 1, 5},
        {"a block of 32 iterations", 2, 160},
        {"a long batch", 3, 20000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RNP2to191 batch;
        for (int j = 0; j < row.jumps; ++j)
            batch.Jump2toj(100);
        RNP2to191 oneByOne = batch;
        std::vector<double> out(2 * static_cast<std::size_t>(row.count) + 1, -1.0);
        batch.NormalUniformPairs(out.data(), row.count);
        int mismatches = 0;
        for (int k = 0; k < row.count; ++k) {
            const double z = oneByOne.normal();
            const double u = oneByOne.uni();
            if (std::memcmp(&z, &out[2 * static_cast<std::size_t>(k)], sizeof z) != 0 ||
                std::memcmp(&u, &out[2 * static_cast<std::size_t>(k) + 1], sizeof u) != 0)
                ++mismatches;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(out.back(), -1.0);  // nothing written beyond the pairs
        EXPECT_TRUE(SamePosition(batch, oneByOne));
    }
}

// The step with the moduli read from the state at run time, through the
// public helper: the form the compile-time remainders must reproduce.
double ReferenceStep(RNP2to191& g)
{
    for (std::int64_t* h : {g.hist1, g.hist2}) {
        h[3] = h[2];
        h[2] = h[1];
        h[1] = h[0];
    }
    g.hist1[0] = RNP2to191::DivModP(1403580 * g.hist1[2] - 810728 * g.hist1[3], g.p1);
    g.hist2[0] = RNP2to191::DivModP(527612 * g.hist2[1] - 1370589 * g.hist2[3], g.p2);
    const std::int64_t z = RNP2to191::DivModP(g.hist1[0] - g.hist2[0], g.p1);
    return z > 0 ? g.norm * static_cast<double>(z) : g.valueAtZero;
}

TEST(RNP2to191, StepEqualsTheRunTimeModulusStep)
{
    struct Row {
        const char* name;
        RNP2to191 start;
        long long steps;
    };
    const std::int64_t top1 = 4294967086;  // largest residues
    const std::int64_t top2 = 4294944442;
    const Row rows[] = {
        {"from the initial state", RNP2to191(), 3000000},
        {"from the largest residues", WithState({top1, top1, top1}, {top2, top2, top2}), 100000},
        {"from mixed extremes", WithState({0, top1, 1}, {top2, 0, 1}), 100000},
        // Words a caller may write that are no residues: at and above the
        // moduli, and negative.
        {"from words that are no residues",
         WithState({4294967295, -5, 4294967087}, {-4294944442, 4294967295, 4294944443}), 1000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RNP2to191 fast = row.start;
        RNP2to191 reference = row.start;
        long long differing = 0;
        for (long long k = 0; k < row.steps; ++k) {
            if (fast.uni() != ReferenceStep(reference) || !SamePosition(fast, reference))
                ++differing;
        }
        EXPECT_EQ(differing, 0);
    }
}

// ---- Modular helpers ----

TEST(RNP2to191, DivModP)
{
    struct Row {
        std::int64_t a, m, expected;
    };
    const std::int64_t p1 = 4294967087;
    const Row rows[] = {
        {7, 5, 2},   {-1, 5, 4}, {-10, 5, 0},
        {0, 5, 0},   {4, 5, 4},  {-(std::int64_t{1} << 53), p1, p1 - (std::int64_t{1} << 53) % p1},
        {p1, p1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.a) + " mod " + std::to_string(row.m));
        EXPECT_EQ(RNP2to191::DivModP(row.a, row.m), row.expected);
    }
}

TEST(RNP2to191, MultDivModPFixedCases)
{
    struct Row {
        std::int64_t A, B, M, expected;
    };
    const std::int64_t p1 = 4294967087;
    const std::int64_t two32 = std::int64_t{1} << 32;
    const std::int64_t two31 = std::int64_t{1} << 31;
    const Row rows[] = {
        {p1 - 1, p1 - 1, p1, 1}, {two32 - 1, two32 - 1, p1, 43264}, {two31, two31, p1, 1073752692},
        {0, two32 - 1, p1, 0},   {1, p1 - 1, p1, p1 - 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.A) + " * " + std::to_string(row.B));
        EXPECT_EQ(RNP2to191::MultDivModP(row.A, row.B, row.M), row.expected);
    }
}

// Reference product by doubling: every intermediate stays below 2 * M.
std::int64_t SlowMulMod(std::int64_t A, std::int64_t B, std::int64_t M)
{
    std::int64_t result = 0;
    std::int64_t addend = A % M;
    for (std::int64_t b = B; b > 0; b >>= 1) {
        if (b & 1)
            result = (result + addend) % M;
        addend = (addend * 2) % M;
    }
    return result;
}

TEST(RNP2to191, MultDivModPAgreesWithReferenceOverTheWholeOperandRange)
{
    const std::int64_t two32 = std::int64_t{1} << 32;
    RNP2to191 g;
    const std::int64_t moduli[] = {4294967087, 4294944443, 2147483647, two32 - 1, 97};
    for (std::int64_t M : moduli) {
        SCOPED_TRACE("M = " + std::to_string(M));
        for (int k = 0; k < 2000; ++k) {
            // Operands spread over [0, 2^32), both halves of the split covered.
            const auto A = static_cast<std::int64_t>(g.uni() * static_cast<double>(two32));
            const auto B = static_cast<std::int64_t>(g.uni() * static_cast<double>(two32));
            ASSERT_EQ(RNP2to191::MultDivModP(A, B, M), SlowMulMod(A, B, M)) << A << " * " << B;
        }
    }
}

// ---- Jump-ahead ----

TEST(RNP2to191, JumpBelowOneChangesNothing)
{
    for (int j : {0, -1, -5}) {
        SCOPED_TRACE("j = " + std::to_string(j));
        RNP2to191 g;
        g.Jump2toj(j);
        EXPECT_TRUE(SamePosition(g, RNP2to191()));
    }
}

TEST(RNP2to191, JumpMatchesStepping)
{
    for (int j = 1; j <= 12; ++j) {
        SCOPED_TRACE("j = " + std::to_string(j));
        RNP2to191 jumped;
        jumped.Jump2toj(j);
        EXPECT_TRUE(SamePosition(jumped, AfterSteps(RNP2to191(), 1LL << j)));
    }
}

TEST(RNP2to191, JumpFromAnyPositionAndNextDrawsAgree)
{
    // After 7 draws the triples are far from the initial 1..6.
    RNP2to191 jumped = AfterSteps(RNP2to191(), 7);
    RNP2to191 stepped = AfterSteps(jumped, 1 << 5);
    jumped.Jump2toj(5);
    ASSERT_TRUE(SamePosition(jumped, stepped));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(jumped.uni(), stepped.uni());
}

TEST(RNP2to191, JumpLeavesWorkingWordsAlone)
{
    RNP2to191 g = AfterSteps(RNP2to191(), 3);
    const std::int64_t w1 = g.hist1[3];
    const std::int64_t w2 = g.hist2[3];
    g.Jump2toj(10);
    EXPECT_EQ(g.hist1[3], w1);
    EXPECT_EQ(g.hist2[3], w2);
}

TEST(RNP2to191, Jump2to100)
{
    RNP2to191 g;
    g.Jump2toj(100);
    EXPECT_EQ(Component1(g), (Triple{650867096, 1618190234, 1893178227}));
    EXPECT_EQ(Component2(g), (Triple{730148091, 871497593, 559115736}));
    EXPECT_EQ(g.uni(), 0.3577674842475999);
}

TEST(RNP2to191, TwoJumpsOf2to100EqualOneOf2to101)
{
    const Triple h1{3000125936, 776714347, 3073084555};
    const Triple h2{4145425573, 291596750, 905589502};

    RNP2to191 twice;
    twice.Jump2toj(100);
    twice.Jump2toj(100);
    EXPECT_EQ(Component1(twice), h1);
    EXPECT_EQ(Component2(twice), h2);

    RNP2to191 once;
    once.Jump2toj(101);
    EXPECT_EQ(Component1(once), h1);
    EXPECT_EQ(Component2(once), h2);

    RNP2to191 streams;
    streams.JumpStreams(2);
    EXPECT_EQ(Component1(streams), h1);
    EXPECT_EQ(Component2(streams), h2);
}

RNP2to191 AfterJumps(RNP2to191 g, int jumps)
{
    for (int k = 0; k < jumps; ++k)
        g.Jump2toj(100);
    return g;
}

// Stream s by one jump per set bit stands where s jumps of 2^100 stand,
// from the start and from a position after draws; 0 stays put.
TEST(RNP2to191, JumpStreamsEqualsOneJumpPerStream)
{
    const RNP2to191 drawn = AfterSteps(RNP2to191(), 7);
    for (const RNP2to191& from : {RNP2to191(), drawn}) {
        for (int s = 0; s <= 17; ++s) {
            SCOPED_TRACE("stream " + std::to_string(s));
            RNP2to191 g = from;
            g.JumpStreams(static_cast<std::uint64_t>(s));
            EXPECT_TRUE(SamePosition(g, AfterJumps(from, s)));
        }
    }
}

// Far streams: 2^20 streams are one jump of 2^120, and jumps of a and b
// streams add up to one of a + b (also where the bits carry), whatever the
// order; the next draws agree.
TEST(RNP2to191, JumpStreamsCompose)
{
    RNP2to191 jumped;
    jumped.JumpStreams(std::uint64_t{1} << 20);
    RNP2to191 doubled;
    doubled.Jump2toj(120);
    EXPECT_TRUE(SamePosition(jumped, doubled));

    const struct {
        std::uint64_t a, b;
    } pairs[] = {
        {3 * (1u << 20) + 2, 5},
        {(1u << 20) - 1, 1},
        {63 * (1u << 20) + 1000, (1u << 20) - 1},
        {std::uint64_t{1} << 63, (std::uint64_t{1} << 63) - 1},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::to_string(p.a) + " + " + std::to_string(p.b));
        RNP2to191 ab, ba, sum;
        ab.JumpStreams(p.a);
        ab.JumpStreams(p.b);
        ba.JumpStreams(p.b);
        ba.JumpStreams(p.a);
        sum.JumpStreams(p.a + p.b);
        EXPECT_TRUE(SamePosition(ab, sum));
        EXPECT_TRUE(SamePosition(ba, sum));
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(ab.uni(), sum.uni());
    }
}

// ---- Non-uniform variates ----

struct VariateCase {
    const char* name;
    std::function<double(RNP2to191&)> draw;
    double expected;
    int uniforms;
};

// Test listings show the row's name, not the bytes of its function object.
void PrintTo(const VariateCase& c, std::ostream* os)
{
    *os << c.name;
}

class Variate : public ::testing::TestWithParam<VariateCase> {};

TEST_P(Variate, ValueAndUniformsConsumedFromNewGenerator)
{
    const VariateCase& c = GetParam();
    RNP2to191 g;
    ExpectClose(c.expected, c.draw(g));
    EXPECT_TRUE(SamePosition(g, AfterSteps(RNP2to191(), c.uniforms)));
}

double PairFirst(RNP2to191& g)
{
    double n1 = 0, n2 = 0;
    g.normalPair(n1, n2);
    return n1;
}
double PairSecond(RNP2to191& g)
{
    double n1 = 0, n2 = 0;
    g.normalPair(n1, n2);
    return n2;
}
double CorrelatedFirst(RNP2to191& g)
{
    double n1 = 0, n2 = 0;
    g.normalPair_r(n1, n2, 0.5);
    return n1;
}
double CorrelatedSecond(RNP2to191& g)
{
    double n1 = 0, n2 = 0;
    g.normalPair_r(n1, n2, 0.5);
    return n2;
}

INSTANTIATE_TEST_SUITE_P(
    RNP2to191, Variate,
    ::testing::Values(
        // The first pair of uniforms falls outside the unit disc.
        VariateCase{"normal", [](RNP2to191& g) { return g.normal(); }, -0.62608744315957, 4},
        VariateCase{"normalMS_10_2", [](RNP2to191& g) { return g.normalMS(10, 2); }, 8.7478251136809, 4},
        VariateCase{"normalPair_n1", PairFirst, -0.62608744315957, 4},
        VariateCase{"normalPair_n2", PairSecond, -1.2227929270752, 4},
        VariateCase{"normalPair_r_half_n1", CorrelatedFirst, -0.62608744315957, 4},
        VariateCase{"normalPair_r_half_n2", CorrelatedSecond, -1.3720134599949, 4},
        VariateCase{"gamma_1_1", [](RNP2to191& g) { return g.gamma(1, 1); }, 6.8983022594733, 1},
        VariateCase{"gamma_half_1", [](RNP2to191& g) { return g.gamma(0.5, 1); }, 1.2986276760525e-06, 2},
        VariateCase{"gamma_2p5_1", [](RNP2to191& g) { return g.gamma(2.5, 1); }, 3.9161980330474, 4},
        VariateCase{"beta_2_3", [](RNP2to191& g) { return g.beta(2, 3); }, 0.45955345177026, 6}),
    [](const ::testing::TestParamInfo<VariateCase>& row) { return std::string(row.param.name); });

TEST(RNP2to191, ScaleMultipliesTheUnitScaleDraw)
{
    for (double a : {0.5, 1.0, 2.5}) {
        SCOPED_TRACE("a = " + std::to_string(a));
        RNP2to191 unit;
        RNP2to191 scaled;
        EXPECT_EQ(scaled.gamma(a, 4), unit.gamma(a, 1) * 4);
    }
}

TEST(RNP2to191, NormalMSWithZeroWidthReturnsMeanAndStillDraws)
{
    RNP2to191 g;
    EXPECT_EQ(g.normalMS(3.25, 0), 3.25);
    EXPECT_TRUE(SamePosition(g, AfterSteps(RNP2to191(), 4)));
}

TEST(RNP2to191, CorrelatedPairAtTheLimitsOfR)
{
    // r = 0, 1 and -1 give n2 exactly z2, z1 and -z1 of the underlying pair.
    RNP2to191 plain;
    double z1 = 0, z2 = 0;
    plain.normalPair(z1, z2);

    struct Row {
        double r, expected;
    };
    const Row rows[] = {{0, z2}, {1, z1}, {-1, -z1}};
    for (const Row& row : rows) {
        SCOPED_TRACE("r = " + std::to_string(row.r));
        RNP2to191 g;
        double n1 = 0, n2 = 0;
        g.normalPair_r(n1, n2, row.r);
        EXPECT_EQ(n1, z1);
        EXPECT_EQ(n2, row.expected);
    }
}

TEST(RNP2to191, NormalStartsEveryCallFromAFreshPair)
{
    // No second value is kept: two normal() calls consume what two
    // normalPair() calls do.
    RNP2to191 single;
    RNP2to191 pairs;
    double n1 = 0, n2 = 0;
    for (int k = 0; k < 50; ++k) {
        pairs.normalPair(n1, n2);
        ASSERT_EQ(single.normal(), n1);
    }
    EXPECT_TRUE(SamePosition(single, pairs));
}

// Means of many draws lie within a few standard errors of the distribution's
// mean; the draws are fixed, so this is a check of the formulas, not a
// randomised test. Shapes below and above 1 reach every acceptance branch.
TEST(RNP2to191, VariateMeansMatchTheirDistributions)
{
    struct Row {
        const char* name;
        std::function<double(RNP2to191&)> draw;
        double mean, sd;
    };
    const Row rows[] = {
        {"normalMS(1.5, 2)", [](RNP2to191& g) { return g.normalMS(1.5, 2); }, 1.5, 2},
        {"normalPair second", PairSecond, 0, 1},
        {"gamma(0.3, 1)", [](RNP2to191& g) { return g.gamma(0.3, 1); }, 0.3, std::sqrt(0.3)},
        {"gamma(0.5, 2)", [](RNP2to191& g) { return g.gamma(0.5, 2); }, 1.0, std::sqrt(0.5) * 2},
        {"gamma(1, 3)", [](RNP2to191& g) { return g.gamma(1, 3); }, 3.0, 3.0},
        {"gamma(2.5, 1)", [](RNP2to191& g) { return g.gamma(2.5, 1); }, 2.5, std::sqrt(2.5)},
        {"gamma(40, 0.5)", [](RNP2to191& g) { return g.gamma(40, 0.5); }, 20.0, std::sqrt(40.0) * 0.5},
        {"beta(2, 3)", [](RNP2to191& g) { return g.beta(2, 3); }, 0.4, 0.2},
        {"beta(0.5, 0.5)", [](RNP2to191& g) { return g.beta(0.5, 0.5); }, 0.5, std::sqrt(0.125)},
    };
    const int draws = 40000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RNP2to191 g;
        double sum = 0;
        double sumSq = 0;
        for (int k = 0; k < draws; ++k) {
            const double v = row.draw(g);
            sum += v;
            sumSq += v * v;
        }
        const double mean = sum / draws;
        const double sd = std::sqrt(sumSq / draws - mean * mean);
        EXPECT_NEAR(mean, row.mean, 5 * row.sd / std::sqrt(double{draws}));
        EXPECT_NEAR(sd, row.sd, 0.05 * row.sd);
    }
}

// ---- Refused gamma and beta arguments ----

std::string ErrorText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no std::invalid_argument)";
}

TEST(RNP2to191, GammaRefusesNonPositiveArgumentsBeforeAnyDraw)
{
    struct Row {
        double a, b;
        const char* text;
    };
    const Row rows[] = {
        {0, 1, "Invalid parameter value error...a = 0   b = 1"},
        {1, 0, "Invalid parameter value error...a = 1   b = 0"},
        {-1, 2, "Invalid parameter value error...a = -1   b = 2"},
        {2.5, -0.125, "Invalid parameter value error...a = 2.5   b = -0.125"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        RNP2to191 g;
        EXPECT_EQ(ErrorText([&] { g.gamma(row.a, row.b); }), row.text);
        EXPECT_TRUE(SamePosition(g, RNP2to191()));
    }
}

TEST(RNP2to191, GammaRefusesAShapeForWhichNoLoopWouldEnd)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double a : {nan, inf}) {
        RNP2to191 g;
        EXPECT_THROW(g.gamma(a, 1), std::invalid_argument);
        EXPECT_TRUE(SamePosition(g, RNP2to191()));
    }
}

TEST(RNP2to191, BetaWithBadFirstShapeDrawsNothing)
{
    RNP2to191 g;
    EXPECT_EQ(ErrorText([&] { g.beta(0, 2); }), "Invalid parameter value error...a = 0   b = 1");
    EXPECT_TRUE(SamePosition(g, RNP2to191()));
}

TEST(RNP2to191, BetaWithBadSecondShapeDrawsTheFirstGammaThenRefuses)
{
    RNP2to191 g;
    EXPECT_EQ(ErrorText([&] { g.beta(2, -3); }), "Invalid parameter value error...a = -3   b = 1");
    RNP2to191 expected;
    expected.gamma(2, 1);
    EXPECT_TRUE(SamePosition(g, expected));
}

TEST(RNP2to191, Sqr)
{
    EXPECT_EQ(rnp2to191::sqr(-1.5), 2.25);
    EXPECT_EQ(rnp2to191::sqr(0.1), 0.1 * 0.1);
}

}  // namespace
