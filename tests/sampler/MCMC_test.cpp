#include "sampler/MCMC.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cmmn/Elementary.h"
#include "cmmn/Workers.h"
#include "rnp2to191/RNP2to191.h"
#include "sampler/SufficientStats.h"
#include "tests/sampler/RecordingView.h"
#include "tests/support/GeneratorPosition.h"

namespace {

using Kestrane::AcceptedOf;
using Kestrane::ChainOf;
using Kestrane::kParams;
using Kestrane::MCMC;
using Kestrane::testing::SamePosition;
using rnp2to191::RNP2to191;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Rows of (x1, x2) and the row pointers the sampler borrows.
class DataSet {
public:
    explicit DataSet(std::vector<std::array<double, 2>> rows) : rows_(std::move(rows))
    {
        for (const auto& row : rows_)
            pointers_.push_back(row.data());
    }
    int n() const { return static_cast<int>(rows_.size()); }
    const double* const* X() const { return pointers_.data(); }
    const std::vector<std::array<double, 2>>& rows() const { return rows_; }

private:
    std::vector<std::array<double, 2>> rows_;
    std::vector<const double*> pointers_;
};

const DataSet& SmallData()
{
    static const DataSet data({{1.2, 2.0}, {0.8, 1.5}, {2.5, 3.1}, {1.9, 2.2}, {0.3, 0.9}, {1.4, 2.6}});
    return data;
}

// Start values and proposal widths of one run, in the sampler's order
// mean1, mean2, sd1, sd2, rho.
struct RunArgs {
    int nJump = 0;
    int NSimu = 100;
    std::array<double, 5> start{1.35, 2.05, 0.75, 0.75, 0.8};
    std::array<double, 5> width{0.4, 0.4, 0.5, 0.5, 0.3};
};

void InitSampler(MCMC& s, const DataSet& data, const RunArgs& run)
{
    s.Init(run.nJump, data.n(), data.X(), run.NSimu, run.start[0], run.start[1], run.start[2], run.start[3],
           run.start[4], run.width[0], run.width[1], run.width[2], run.width[3], run.width[4]);
}

void RunSampler(MCMC& s, const DataSet& data, const RunArgs& run)
{
    InitSampler(s, data, run);
    s.do_mcmc();
}

const double* Chain(const MCMC& s, int parameter)
{
    return ChainOf(s, kParams[parameter]).get();
}

int Counter(const MCMC& s, int parameter)
{
    return AcceptedOf(s, kParams[parameter]);
}

bool SameBits(const double* a, const double* b, int n)
{
    return std::memcmp(a, b, static_cast<std::size_t>(n) * sizeof(double)) == 0;
}

RNP2to191 JumpedGenerator(int jumps)
{
    RNP2to191 g;
    for (int k = 0; k < jumps; ++k)
        g.Jump2toj(100);
    return g;
}

// ---- Log-likelihood and acceptance probability ----

TEST(LogL, WorkedExamples)
{
    const DataSet data({{1, 2}, {3, 5}});
    MCMC s;
    InitSampler(s, data, RunArgs{});
    EXPECT_EQ(s.LogL(2, 3.5, 1, 1.5, 0.5), -1.856581477097881);
    EXPECT_EQ(s.LogL(0, 0, 1, 1, 0), -19.5);
}

// The data check evaluates the likelihood without a sampler: the same sums
// and the same values.
TEST(LogL, FromTheSumsAloneWithoutASampler)
{
    const DataSet data({{1, 2}, {3, 5}});
    const Kestrane::SufficientStats stats = Kestrane::ComputeSufficientStats(data.n(), data.X());
    EXPECT_EQ(stats.n, 2);
    EXPECT_EQ(stats.sumX1, 4.0);
    EXPECT_EQ(stats.ssumX1, 10.0);
    EXPECT_EQ(stats.sumX2, 7.0);
    EXPECT_EQ(stats.ssumX2, 29.0);
    EXPECT_EQ(stats.sumX1X2, 17.0);
    EXPECT_EQ(Kestrane::LogL(stats, 2, 3.5, 1, 1.5, 0.5), -1.856581477097881);
    EXPECT_EQ(Kestrane::LogL(stats, 0, 0, 1, 1, 0), -19.5);
    EXPECT_EQ(Kestrane::LogL(Kestrane::ComputeSufficientStats(0, nullptr), 3, -2, 0.5, 7, 0.9), 0.0);
}

// Sum over the pairs of the bivariate normal log-density, plus n ln(2 pi).
double DirectLogL(const DataSet& data, double mu1, double mu2, double sgm1, double sgm2, double rho)
{
    double sum = 0;
    const double w = 1 - rho * rho;
    for (const auto& row : data.rows()) {
        const double z1 = (row[0] - mu1) / sgm1;
        const double z2 = (row[1] - mu2) / sgm2;
        sum += -std::log(sgm1) - std::log(sgm2) - 0.5 * std::log(w) -
               (z1 * z1 - 2 * rho * z1 * z2 + z2 * z2) / (2 * w);
    }
    return sum;
}

TEST(LogL, AgreesWithThePairByPairSum)
{
    struct Row {
        double mu1, mu2, sgm1, sgm2, rho;
    };
    const Row rows[] = {
        {1.35, 2.05, 0.75, 0.75, 0.8},
        {0, 0, 1, 1, 0},
        {2, -1, 0.3, 4, -0.95},
        {1.2, 2.0, 2.5, 0.1, 0.3},
    };
    const DataSet& data = SmallData();
    MCMC s;
    InitSampler(s, data, RunArgs{});
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.mu1) + ", " + std::to_string(row.rho));
        const double direct = DirectLogL(data, row.mu1, row.mu2, row.sgm1, row.sgm2, row.rho);
        EXPECT_NEAR(s.LogL(row.mu1, row.mu2, row.sgm1, row.sgm2, row.rho), direct, 1e-11 * std::fabs(direct));
    }
}

TEST(LogL, NoDataGivesZeroInsideTheSupport)
{
    const DataSet none({});
    MCMC s;
    InitSampler(s, none, RunArgs{});
    EXPECT_EQ(s.LogL(3, -2, 0.5, 7, 0.9), 0.0);
    EXPECT_EQ(s.LogL(0, 0, 1, 1, 0), 0.0);
}

TEST(LogL, OutsideTheSupportIsNotFinite)
{
    MCMC s;
    InitSampler(s, SmallData(), RunArgs{});
    EXPECT_FALSE(std::isfinite(s.LogL(1, 2, 0, 1, 0)));
    EXPECT_TRUE(std::isnan(s.LogL(1, 2, -1, 1, 0)));
    EXPECT_FALSE(std::isfinite(s.LogL(1, 2, 1, 1, 1)));
    EXPECT_TRUE(std::isnan(s.LogL(1, 2, 1, 1, 1.5)));
}

TEST(Exp0, IsMinOfOneAndExp)
{
    struct Row {
        double v, expected;
    };
    const Row rows[] = {
        {0, 1}, {1e-300, 1}, {5, 1}, {kInf, 1}, {-1, std::exp(-1.0)}, {-700, std::exp(-700.0)}, {-kInf, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.v);
        EXPECT_EQ(Kestrane::Exp0(row.v), row.expected);
    }
    EXPECT_TRUE(std::isnan(Kestrane::Exp0(kNaN)));
}

// The bounded test gives u < Exp0(v) for every pair: named edges, then for
// two million uniforms of the generator the log ratios right at the bounds'
// edges (v = ln u and its neighbours a few ulps and a slack's width away,
// where the bounds cannot decide) and spread over [-30, 1].
TEST(AcceptsLogRatio, IsTheTestOfUAgainstExp0)
{
    struct Row {
        const char* name;
        double u, v;
    };
    const double smallest = std::numeric_limits<double>::denorm_min();
    const Row rows[] = {
        {"v zero", 0.5, 0},
        {"v positive", 0.9999999997671694, 1e-300},
        {"v infinite", 0.3, kInf},
        {"v minus infinity", 0.3, -kInf},
        {"v NaN", 0.3, kNaN},
        {"u NaN", kNaN, -1},
        {"u one", 1, 0},
        {"u above one", 1.5, -0.1},
        {"u zero", 0, -1},
        {"u negative", -0.5, -1},
        {"u subnormal", smallest, -700},
        {"u the smallest normal", 0x1p-1022, -708.3964185322641},
        {"u the smallest uniform", 2.328306549295728e-10, -22.18070977791825},
        {"u the largest uniform", 0.9999999997671694, -2.328306549295728e-10},
        {"u a power of two", 0.25, -1.3862943611198906},
        {"v far below", 0.5, -800},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Kestrane::AcceptsLogRatio(row.u, row.v), row.u < Kestrane::Exp0(row.v));
    }

    rnp2to191::RNP2to191 g;
    int mismatches = 0;
    long accepted = 0;
    for (int k = 0; k < 2000000; ++k) {
        const double u = g.uni();
        const double lnU = cmmn::log(u);
        const double near[] = {lnU,
                               std::nextafter(lnU, 1.0),
                               std::nextafter(lnU, -1.0),
                               std::nextafter(std::nextafter(lnU, 1.0), 1.0),
                               std::nextafter(std::nextafter(lnU, -1.0), -1.0),
                               lnU + 0x1p-31,
                               lnU - 0x1p-31,
                               lnU + 0x1p-29,
                               lnU - 0x1p-29,
                               g.uni() * 31 - 30};
        for (double v : near) {
            const bool expected = u < Kestrane::Exp0(v);
            accepted += expected ? 1 : 0;
            if (Kestrane::AcceptsLogRatio(u, v) != expected)
                ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Both answers occur among the pairs at the edges.
    EXPECT_GT(accepted, 2000000);
    EXPECT_LT(accepted, 18000000);
}

TEST(Sqr, Squares)
{
    EXPECT_EQ(Kestrane::sqr(-3), 9);
    EXPECT_EQ(Kestrane::sqr(0.1), 0.010000000000000002);
}

// ---- Init and Clear ----

TEST(MCMC, InitStoresStartValuesAndZeroCounters)
{
    MCMC s;
    EXPECT_EQ(s.Generator(), nullptr);
    EXPECT_EQ(s.mean1, nullptr);
    RunArgs run;
    run.width = {0.1, 0.2, 0.3, 0.4, 0.5};
    InitSampler(s, SmallData(), run);
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Chain(s, p)[0], run.start[static_cast<std::size_t>(p)]);
        EXPECT_EQ(Counter(s, p), 0);
    }
    EXPECT_EQ(s.GenMuSgm1, 0.1);
    EXPECT_EQ(s.GenMuSgm2, 0.2);
    EXPECT_EQ(s.GenSDSgm1, 0.3);
    EXPECT_EQ(s.GenSDSgm2, 0.4);
    EXPECT_EQ(s.GenRhoSgm, 0.5);
}

TEST(MCMC, GeneratorStartsNJumpTimes2to100StepsIn)
{
    for (int nJump : {-3, 0, 1, 2, 4}) {
        SCOPED_TRACE("nJump = " + std::to_string(nJump));
        MCMC s;
        RunArgs run;
        run.nJump = nJump;
        InitSampler(s, SmallData(), run);
        ASSERT_NE(s.Generator(), nullptr);
        EXPECT_TRUE(SamePosition(*s.Generator(), JumpedGenerator(nJump)));
    }
}

// A new generator after the given jumps Jump2toj(j), in order.
RNP2to191 AfterJumps(std::initializer_list<int> js)
{
    RNP2to191 g;
    for (int j : js)
        g.Jump2toj(j);
    return g;
}

void InitSamplerAtStream(MCMC& s, const DataSet& data, const RunArgs& run, std::uint64_t stream)
{
    s.InitStream(stream, data.n(), data.X(), run.NSimu, run.start[0], run.start[1], run.start[2],
                 run.start[3], run.start[4], run.width[0], run.width[1], run.width[2], run.width[3],
                 run.width[4]);
}

// InitStream places the generator stream * 2^100 steps in, by one jump per
// set bit: a far stream where jumps of 2^120 and 2^121 put it, and a small
// one where Init puts it, with bit for bit Init's run.
TEST(MCMC, InitStreamStandsWhereItsJumpsOf2to100Would)
{
    constexpr std::uint64_t kChain = std::uint64_t{1} << 20;
    const struct {
        const char* name;
        std::uint64_t stream;
        RNP2to191 expected;
    } cases[] = {
        {"stream 0", 0, RNP2to191()},
        {"stream 3", 3, AfterJumps({100, 100, 100})},
        {"chain 1, sampler 0", kChain, AfterJumps({120})},
        {"chain 3, sampler 2", 3 * kChain + 2, AfterJumps({121, 100, 120, 100})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MCMC s;
        InitSamplerAtStream(s, SmallData(), RunArgs{}, c.stream);
        ASSERT_NE(s.Generator(), nullptr);
        EXPECT_TRUE(SamePosition(*s.Generator(), c.expected));
    }

    for (int nJump : {0, 2}) {
        SCOPED_TRACE("nJump = " + std::to_string(nJump));
        RunArgs run;
        run.nJump = nJump;
        MCMC jumped, streamed;
        InitSampler(jumped, SmallData(), run);
        InitSamplerAtStream(streamed, SmallData(), run, static_cast<std::uint64_t>(nJump));
        jumped.do_mcmc(MCMC::Evaluation::Plain);
        streamed.do_mcmc(MCMC::Evaluation::Plain);
        for (int p = 0; p < 5; ++p) {
            EXPECT_TRUE(SameBits(Chain(streamed, p), Chain(jumped, p), run.NSimu + 1));
            EXPECT_EQ(Counter(streamed, p), Counter(jumped, p));
        }
    }
}

TEST(MCMC, ClearFreesGeneratorAndChainsAndMayRepeat)
{
    MCMC s;
    RunSampler(s, SmallData(), RunArgs{});
    s.Clear();
    EXPECT_EQ(s.Generator(), nullptr);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(Chain(s, p), nullptr);
    s.Clear();
    EXPECT_EQ(s.Generator(), nullptr);
}

// ---- The chain ----

// Replays a run by hand on a copy of the sampler's generator: per iteration
// a normal candidate and an acceptance uniform for mean1, mean2, sd1, sd2
// and rho in that order, the uniform drawn also for a candidate outside the
// support, and each update seeing the parameters already updated.
struct Replay {
    std::array<std::vector<double>, 5> chains;
    std::array<int, 5> counters{};
    int outOfSupport = 0;
    int rejectedInSupport = 0;
    RNP2to191 generator;
};

// exponent: the stretched beta prior's 1/K - 1, whose log ratio
// exponent * log((1 - c^2) / (1 - rho^2)) a rho update adds; 0 for the
// uniform prior, which adds nothing.
Replay ReplayRun(const MCMC& logl, const RunArgs& run, double exponent = 0)
{
    Replay replay;
    replay.generator = JumpedGenerator(run.nJump);
    std::array<double, 5> state = run.start;
    for (int p = 0; p < 5; ++p)
        replay.chains[static_cast<std::size_t>(p)].push_back(state[static_cast<std::size_t>(p)]);
    const auto at = [&](const std::array<double, 5>& v) { return logl.LogL(v[0], v[1], v[2], v[3], v[4]); };

    for (int i = 0; i < run.NSimu; ++i) {
        for (std::size_t p = 0; p < 5; ++p) {
            const double c = replay.generator.normalMS(state[p], run.width[p]);
            const bool inSupport = p < 2 || (p < 4 ? c > 0 : (c > -1 && c < 1));
            double r = 0;
            if (inSupport) {
                std::array<double, 5> candidate = state;
                candidate[p] = c;
                double d = at(candidate) - at(state);
                if (p == 4 && exponent != 0)
                    d += exponent * (std::log((1 - c) * (1 + c)) - std::log((1 - state[p]) * (1 + state[p])));
                r = Kestrane::Exp0(d);
            } else {
                ++replay.outOfSupport;
            }
            const double u = replay.generator.uni();
            if (u < r) {
                state[p] = c;
                ++replay.counters[p];
            } else if (inSupport) {
                ++replay.rejectedInSupport;
            }
            replay.chains[p].push_back(state[p]);
        }
    }
    return replay;
}

TEST(MCMC, ChainFollowsTheDrawOrderOfAHandReplay)
{
    RunArgs run;
    run.nJump = 1;
    run.NSimu = 40;
    // Wide widths for sd1 and rho so that candidates leave the support.
    run.width = {0.3, 0.5, 1.5, 0.4, 0.9};

    MCMC s;
    RunSampler(s, SmallData(), run);

    const Replay replay = ReplayRun(s, run);
    ASSERT_GT(replay.outOfSupport, 0);
    ASSERT_GT(replay.rejectedInSupport, 0);
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE("parameter " + std::to_string(p));
        const auto& expected = replay.chains[static_cast<std::size_t>(p)];
        const std::vector<double> actual(Chain(s, p), Chain(s, p) + run.NSimu + 1);
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(Counter(s, p), replay.counters[static_cast<std::size_t>(p)]);
        EXPECT_GT(Counter(s, p), 0);
    }
    EXPECT_TRUE(SamePosition(*s.Generator(), replay.generator));
}

// Under a stretched beta prior of width K the rho updates take its log
// ratio into their acceptance ratio; beta:1 is the uniform prior's run.
TEST(MCMC, RhoUpdatesTakeThePriorIntoTheirRatio)
{
    const double widths[] = {1.0 / 3, 0.05, 1, 4};
    RunArgs run;
    run.nJump = 2;
    run.NSimu = 400;
    run.width = {0.3, 0.5, 1.5, 0.4, 0.9};
    MCMC uniform;
    RunSampler(uniform, SmallData(), run);
    for (double width : widths) {
        SCOPED_TRACE(width);
        MCMC s;
        s.UseRhoPrior({width, true});
        RunSampler(s, SmallData(), run);
        const Replay replay = ReplayRun(s, run, 1 / width - 1);
        const std::vector<double> rho(Chain(s, 4), Chain(s, 4) + run.NSimu + 1);
        EXPECT_EQ(rho, replay.chains[4]);
        EXPECT_EQ(Counter(s, 4), replay.counters[4]);
        EXPECT_TRUE(SamePosition(*s.Generator(), replay.generator));
        // Only the uniform prior leaves the uniform run's chain.
        const bool same = SameBits(Chain(s, 4), Chain(uniform, 4), run.NSimu + 1);
        EXPECT_EQ(same, width == 1);
    }
}

// The cached and drawn-ahead paths under a prior, as the plain one.
TEST(MCMC, CachedRunsUnderAPriorEqualThePlainRun)
{
    using Evaluation = MCMC::Evaluation;
    const DataSet& data = SmallData();
    RunArgs run;
    run.NSimu = 20000;
    for (double width : {0.25, 3.0}) {
        MCMC plain;
        plain.UseRhoPrior({width, true});
        InitSampler(plain, data, run);
        plain.do_mcmc(Evaluation::Plain);
        for (Evaluation e : {Evaluation::Cached, Evaluation::CachedDrawAhead}) {
            SCOPED_TRACE(::testing::Message() << "width " << width << ", path " << static_cast<int>(e));
            MCMC fast;
            fast.UseRhoPrior({width, true});
            InitSampler(fast, data, run);
            fast.do_mcmc(e);
            for (int p = 0; p < 5; ++p) {
                EXPECT_TRUE(SameBits(Chain(fast, p), Chain(plain, p), run.NSimu + 1));
                EXPECT_EQ(Counter(fast, p), Counter(plain, p));
            }
            EXPECT_TRUE(SamePosition(*fast.Generator(), *plain.Generator()));
        }
    }
}

TEST(MCMC, EqualArgumentsGiveBitIdenticalRuns)
{
    RunArgs run;
    run.nJump = 2;
    run.NSimu = 3000;
    MCMC a;
    MCMC b;
    RunSampler(a, SmallData(), run);
    RunSampler(b, SmallData(), run);
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(std::memcmp(Chain(a, p), Chain(b, p), sizeof(double) * (run.NSimu + 1)), 0);
        EXPECT_EQ(Counter(a, p), Counter(b, p));
    }
}

// Statistics handed over by UseStats, summed once for several samplers,
// give every sampler the run Init gives from its own sums, bit for bit,
// through Init and InitStream. Handed-over values are what the sampler
// uses (other sums of as many rows change the chain); those of another
// count of rows are passed over.
TEST(MCMC, HandedOverStatsGiveInitsRun)
{
    RunArgs run;
    run.nJump = 1;
    run.NSimu = 2000;
    const DataSet& data = SmallData();
    const Kestrane::SufficientStats stats = Kestrane::ComputeSufficientStats(data.n(), data.X());
    Kestrane::SufficientStats other = stats;
    other.sumX1 += 1;
    Kestrane::SufficientStats fewerRows = other;
    fewerRows.n -= 1;

    struct Case {
        const char* name;
        const Kestrane::SufficientStats* given;
        bool sameAsInit;
    };
    const Case kCases[] = {
        {"the data's own", &stats, true},
        {"other sums", &other, false},
        {"another count of rows", &fewerRows, true},
    };
    for (const bool byStream : {false, true}) {
        const auto init = [&](MCMC& s) {
            if (byStream)
                s.InitStream(5, data.n(), data.X(), run.NSimu, run.start[0], run.start[1], run.start[2],
                             run.start[3], run.start[4], run.width[0], run.width[1], run.width[2],
                             run.width[3], run.width[4]);
            else
                InitSampler(s, data, run);
        };
        MCMC reference;
        init(reference);
        reference.do_mcmc();
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << c.name << (byStream ? ", InitStream" : ", Init"));
            MCMC given;
            given.UseStats(*c.given);
            init(given);
            EXPECT_EQ(given.LogL(1.1, 2.1, 0.7, 0.8, 0.6) == reference.LogL(1.1, 2.1, 0.7, 0.8, 0.6),
                      c.sameAsInit);
            given.do_mcmc();
            bool same = true;
            for (int p = 0; p < 5; ++p)
                same = same && SameBits(Chain(given, p), Chain(reference, p), run.NSimu + 1) &&
                       Counter(given, p) == Counter(reference, p);
            EXPECT_EQ(same, c.sameAsInit);
        }
    }
}

TEST(MCMC, DifferentStreamsGiveDifferentChains)
{
    RunArgs first;
    RunArgs second;
    second.nJump = 1;
    MCMC a;
    MCMC b;
    RunSampler(a, SmallData(), first);
    RunSampler(b, SmallData(), second);
    EXPECT_NE(a.mean1[1], b.mean1[1]);
}

TEST(MCMC, CountersMatchTheChangesAndStatesStayInTheSupport)
{
    RunArgs run;
    run.NSimu = 5000;
    run.width = {0.5, 0.5, 0.8, 0.8, 0.7};
    MCMC s;
    RunSampler(s, SmallData(), run);
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE("parameter " + std::to_string(p));
        const double* chain = Chain(s, p);
        int changes = 0;
        for (int i = 0; i < run.NSimu; ++i)
            changes += chain[i + 1] != chain[i];
        EXPECT_EQ(changes, Counter(s, p));
        EXPECT_LE(Counter(s, p), run.NSimu);
    }
    for (int i = 0; i <= run.NSimu; ++i) {
        ASSERT_GT(s.sd1[i], 0);
        ASSERT_GT(s.sd2[i], 0);
        ASSERT_GT(s.rho[i], -1);
        ASSERT_LT(s.rho[i], 1);
    }
}

TEST(MCMC, StartOutsideTheSupportRepeatsTheStartAndAcceptsNothing)
{
    struct Row {
        const char* name;
        std::size_t parameter;
        double value;
    };
    const Row rows[] = {
        {"sd1 = 0", 2, 0.0},    {"sd1 < 0", 2, -1.0},  {"sd2 = 0", 3, 0.0},
        {"rho = 1", 4, 1.0},    {"rho = -1", 4, -1.0}, {"rho > 1", 4, 1.5},
        {"mean1 NaN", 0, kNaN}, {"sd2 NaN", 3, kNaN},  {"rho NaN", 4, kNaN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunArgs run;
        run.NSimu = 300;
        run.start[row.parameter] = row.value;
        MCMC s;
        RunSampler(s, SmallData(), run);
        for (int p = 0; p < 5; ++p) {
            const double* chain = Chain(s, p);
            for (int i = 1; i <= run.NSimu; ++i)
                ASSERT_EQ(std::memcmp(&chain[i], &chain[0], sizeof(double)), 0)
                    << "parameter " << p << " i " << i;
            EXPECT_EQ(Counter(s, p), 0);
        }
    }
}

TEST(MCMC, WithoutDataEveryInSupportCandidateIsAccepted)
{
    const DataSet none({});
    RunArgs run;
    run.NSimu = 2000;
    run.width = {1, 1, 2, 2, 1.5};
    MCMC s;
    RunSampler(s, none, run);
    EXPECT_EQ(s.acpt_mean1, run.NSimu);
    EXPECT_EQ(s.acpt_mean2, run.NSimu);
    // Wide widths: some sd and rho candidates fall outside the support.
    EXPECT_LT(s.acpt_sd1, run.NSimu);
    EXPECT_LT(s.acpt_rho, run.NSimu);
    EXPECT_GT(s.acpt_rho, 0);
}

TEST(MCMC, ZeroIterationsKeepOnlyTheStart)
{
    RunArgs run;
    run.NSimu = 0;
    MCMC s;
    RunSampler(s, SmallData(), run);
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(Chain(s, p)[0], run.start[static_cast<std::size_t>(p)]);
        EXPECT_EQ(Counter(s, p), 0);
    }
    EXPECT_TRUE(SamePosition(*s.Generator(), RNP2to191()));
}

// The posterior under flat priors centres on the sample's own statistics;
// a wrong sign or factor in the likelihood moves it far from them.
TEST(MCMC, ChainMeansSitNearTheSampleStatistics)
{
    RNP2to191 g;
    g.Jump2toj(120);
    std::vector<std::array<double, 2>> rows;
    for (int k = 0; k < 400; ++k) {
        double z1 = 0, z2 = 0;
        g.normalPair_r(z1, z2, 0.6);
        rows.push_back({1 + 0.5 * z1, -2 + 2 * z2});
    }
    const DataSet data(rows);
    double m1 = 0, m2 = 0;
    for (const auto& row : rows) {
        m1 += row[0];
        m2 += row[1];
    }
    m1 /= 400;
    m2 /= 400;
    double s11 = 0, s22 = 0, s12 = 0;
    for (const auto& row : rows) {
        s11 += (row[0] - m1) * (row[0] - m1);
        s22 += (row[1] - m2) * (row[1] - m2);
        s12 += (row[0] - m1) * (row[1] - m2);
    }
    const double sd1 = std::sqrt(s11 / 400), sd2 = std::sqrt(s22 / 400), r = s12 / std::sqrt(s11 * s22);

    RunArgs run;
    run.NSimu = 20000;
    run.start = {m1, m2, sd1, sd2, r};
    run.width = {0.04, 0.15, 0.03, 0.12, 0.05};
    MCMC s;
    RunSampler(s, data, run);
    const auto mean = [&](const double* chain) {
        double sum = 0;
        for (int i = 1; i <= run.NSimu; ++i)
            sum += chain[i];
        return sum / run.NSimu;
    };
    // Posterior standard deviations are about sd / 20 and (1 - r^2) / 20.
    EXPECT_NEAR(mean(s.mean1.get()), m1, 0.02);
    EXPECT_NEAR(mean(s.mean2.get()), m2, 0.08);
    EXPECT_NEAR(mean(s.sd1.get()), sd1, 0.02);
    EXPECT_NEAR(mean(s.sd2.get()), sd2, 0.08);
    EXPECT_NEAR(mean(s.rho.get()), r, 0.03);
}

// ---- Progress ----

TEST(MCMC, ProgressEveryThousandIterationsBetweenShowAndClose)
{
    struct Row {
        int NSimu;
        const char* prefix;
        std::vector<std::string> texts;
    };
    std::vector<std::string> tenThousand;
    for (int i = 0; i < 10000; i += 1000)
        tenThousand.push_back("Adaptive stage-1:  " + std::to_string(i) + "/10000");
    const Row rows[] = {
        {0, "Main MCMC", {}},
        {1, "Main MCMC", {"Main MCMC:  0/1"}},
        {1000, "Main MCMC", {"Main MCMC:  0/1000"}},
        {2001, "Main MCMC", {"Main MCMC:  0/2001", "Main MCMC:  1000/2001", "Main MCMC:  2000/2001"}},
        {10000, "Adaptive stage-1", tenThousand},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("NSimu = " + std::to_string(row.NSimu));
        Kestrane::testing::RecordingViews recorder;
        MCMC s(recorder.Factory());
        s.dmf.SetMsg(row.prefix);
        RunArgs run;
        run.NSimu = row.NSimu;
        RunSampler(s, SmallData(), run);

        Kestrane::testing::CallLog expected{"show"};
        for (const std::string& text : row.texts)
            expected.push_back("display [" + text + "] [ ]");
        expected.push_back("close");
        EXPECT_EQ(recorder.Calls(), expected);
    }
}

}  // namespace

namespace {

// ---- The cached run against the plain run ----

// A data set with the start values and widths a run on it would get: the
// sample means, standard deviations and correlation, widths a tenth of the
// standard deviations (0.05 for rho), as the first tuning stage has them.
struct SideBySideCase {
    std::string name;
    std::vector<std::array<double, 2>> rows;
    double rhoWidth = 0.05;
    // Start values replaced after the summary, for runs outside the support.
    double startSd1 = -1;
};

std::vector<std::array<double, 2>> CorrelatedPairs(int n, double r, double scale, int nJump)
{
    RNP2to191 g = JumpedGenerator(nJump);
    std::vector<std::array<double, 2>> rows;
    for (int k = 0; k < n; ++k) {
        double z1 = 0, z2 = 0;
        g.normalPair_r(z1, z2, r);
        rows.push_back({scale * (3 + z1), scale * (-1 + 0.5 * z2)});
    }
    return rows;
}

RunArgs StartFromSummary(const DataSet& data, const SideBySideCase& c, int NSimu)
{
    const int n = data.n();
    double m[2] = {0, 0}, sd[2] = {1, 1}, r = 0;
    if (n > 1) {
        for (const auto& row : data.rows())
            for (int v = 0; v < 2; ++v)
                m[v] += row[static_cast<std::size_t>(v)] / n;
        double sxx = 0, syy = 0, sxy = 0;
        for (const auto& row : data.rows()) {
            sxx += (row[0] - m[0]) * (row[0] - m[0]);
            syy += (row[1] - m[1]) * (row[1] - m[1]);
            sxy += (row[0] - m[0]) * (row[1] - m[1]);
        }
        sd[0] = std::sqrt(sxx / (n - 1));
        sd[1] = std::sqrt(syy / (n - 1));
        r = sxy / std::sqrt(sxx * syy);
    }
    RunArgs run;
    run.nJump = 2;
    run.NSimu = NSimu;
    run.start = {m[0], m[1], c.startSd1 >= 0 ? c.startSd1 : sd[0], sd[1], r};
    run.width = {sd[0] * 0.1, sd[1] * 0.1, sd[0] * 0.1, sd[1] * 0.1, c.rhoWidth};
    return run;
}

std::vector<SideBySideCase> SideBySideCases()
{
    std::vector<SideBySideCase> cases;
    cases.push_back({"three pairs", {{1.2, 2.0}, {0.8, 1.5}, {2.5, 3.1}}});
    cases.push_back({"no data", {}});
    cases.push_back({"200 pairs", CorrelatedPairs(200, 0.5, 1, 0)});
    cases.push_back({"100000 pairs", CorrelatedPairs(100000, 0.3, 1, 1)});
    // Candidates of rho cross -1 and are refused.
    cases.push_back({"rho near -0.9", CorrelatedPairs(40, -0.9, 1, 2), 0.2});
    // Squares summed to about 1e307, just below the refusal of the data
    // check: candidate values overflow to infinities and not-a-numbers.
    cases.push_back({"near the overflow refusal", CorrelatedPairs(200, 0.4, 1.5e152, 3)});
    // sd1 = 0: every log ratio is not a number, nothing is accepted.
    cases.push_back({"start outside the support", CorrelatedPairs(50, 0.2, 1, 4), 0.05, 0});
    return cases;
}

TEST(MCMC, CachedRunsEqualThePlainRunBitForBit)
{
    using Evaluation = MCMC::Evaluation;
    const struct {
        const char* name;
        Evaluation e;
    } paths[] = {{"cached", Evaluation::Cached}, {"cached, drawn ahead", Evaluation::CachedDrawAhead}};
    const int NSimu = 50000;
    for (const SideBySideCase& c : SideBySideCases()) {
        const DataSet data(c.rows);
        const RunArgs run = StartFromSummary(data, c, NSimu);
        MCMC plain;
        InitSampler(plain, data, run);
        plain.do_mcmc(Evaluation::Plain);
        for (const auto& path : paths) {
            SCOPED_TRACE(c.name + (", " + std::string(path.name)));
            MCMC fast;
            InitSampler(fast, data, run);
            fast.do_mcmc(path.e);
            int accepted = 0;
            for (int p = 0; p < 5; ++p) {
                SCOPED_TRACE(p);
                EXPECT_TRUE(SameBits(Chain(fast, p), Chain(plain, p), NSimu + 1));
                EXPECT_EQ(Counter(fast, p), Counter(plain, p));
                accepted += Counter(plain, p);
            }
            EXPECT_TRUE(SamePosition(*fast.Generator(), *plain.Generator()));
            if (c.startSd1 == 0) {
                EXPECT_EQ(accepted, 0);
            } else {
                // Both branches of the update are exercised.
                EXPECT_GT(accepted, 0);
                EXPECT_LT(accepted, 5 * NSimu);
            }
        }
    }
}

// The default run draws ahead on a machine with two cores; a run shorter
// than one batch of the ring, and one of no iterations, end where the plain
// run ends.
TEST(MCMC, ShortRunsDrawnAheadEndWhereThePlainRunEnds)
{
    for (int NSimu : {0, 1, 255, 256, 257, 4097}) {
        SCOPED_TRACE(NSimu);
        RunArgs run;
        run.NSimu = NSimu;
        MCMC plain;
        MCMC ahead;
        InitSampler(plain, SmallData(), run);
        InitSampler(ahead, SmallData(), run);
        plain.do_mcmc(MCMC::Evaluation::Plain);
        ahead.do_mcmc(MCMC::Evaluation::CachedDrawAhead);
        for (int p = 0; p < 5; ++p)
            EXPECT_TRUE(SameBits(Chain(ahead, p), Chain(plain, p), NSimu + 1));
        EXPECT_TRUE(SamePosition(*ahead.Generator(), *plain.Generator()));
    }
}

// Threads of this process, as the kernel lists them.
int ThreadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// A progress view that counts the process's threads at the first text,
// when the run is under way.
class ThreadCountingView : public Kestrane::ProgressView {
public:
    explicit ThreadCountingView(int* threads) : threads_(threads) {}
    // Shown once the draw-ahead thread has started and before the chain
    // takes a draw: with more iterations than its ring holds, that thread
    // is then still waiting for room, never already done.
    void Show() override { *threads_ = ThreadCount(); }
    void Close() override {}
    void Display(const std::string&, const std::string&) override {}

private:
    int* threads_;
};

// The default run draws ahead on a thread of its own only where the process
// may use two workers: on one (a single core, taskset -c 0, a container's
// CPU limit) the chain runs alone, whatever the machine's core count.
TEST(MCMC, DefaultRunDrawsAheadOnlyWithASpareWorker)
{
    EXPECT_EQ(MCMC::DefaultEvaluation(1), MCMC::Evaluation::Cached);
    EXPECT_EQ(MCMC::DefaultEvaluation(2), MCMC::Evaluation::CachedDrawAhead);

    int during = 0;
    MCMC s([&during] { return std::make_unique<ThreadCountingView>(&during); });
    RunArgs run;
    run.NSimu = 20000;
    InitSampler(s, SmallData(), run);
    const int before = ThreadCount();
    s.do_mcmc();
    EXPECT_EQ(during, before + (cmmn::Workers() > 1 ? 1 : 0)) << cmmn::Workers() << " workers";
}

}  // namespace

namespace {

// A progress view that throws at its third progress text.
class ThrowingView : public Kestrane::ProgressView {
public:
    void Show() override {}
    void Close() override {}
    void Display(const std::string&, const std::string&) override
    {
        if (++texts_ == 3)
            throw std::runtime_error("view failed");
    }

private:
    int texts_ = 0;
};

// A chain that stops early, its draws made ahead on a second thread, hands
// the exception on and leaves no thread waiting for it.
TEST(MCMC, ChainStoppedByItsViewLeavesNoThreadWaiting)
{
    MCMC s([] { return std::make_unique<ThrowingView>(); });
    RunArgs run;
    run.NSimu = 100000;
    InitSampler(s, SmallData(), run);
    EXPECT_THROW(s.do_mcmc(MCMC::Evaluation::CachedDrawAhead), std::runtime_error);
}

}  // namespace
