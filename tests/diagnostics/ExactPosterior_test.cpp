#include "diagnostics/ExactPosterior.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cmmn/qSort.h"
#include "diagnostics/Distributions.h"
#include "rnp2to191/RNP2to191.h"

namespace Kestrane {
namespace {

// A row's figures from 10^6 kept draws of SciPy's inverse Wishart sampler
// with the same acceptance (make-reference-exact.py): mean, then the 2.5%,
// 50% and 97.5% quantiles, each with its standard error.
struct ReferenceRow {
    const char* name;
    double mean, seMean, q025, seQ025, q50, seQ50, q975, seQ975;
};

const ReferenceRow kFive[] = {
    {"mu1", 1.1999453350044049, 0.00137, -1.3244580395339833, 0.00649, 1.1990111316717966, 0.00104,
     3.7158251526579056, 0.00726},
    {"mu2", -0.40121287939601658, 0.000751, -1.7624495467776624, 0.00406, -0.40026141536710408, 0.000557,
     0.9583721521649694, 0.00354},
    {"sigma1", 2.3971801939307582, 0.00193, 0.91212461607562922, 0.000745, 1.907185062263467, 0.00116,
     6.8135715393750615, 0.0159},
    {"sigma2", 1.2922820444857563, 0.00106, 0.49133280268919821, 0.000378, 1.0275621936271204, 0.00059,
     3.6816312786421657, 0.00791},
    {"rho", 0.18404364506014187, 0.000439, -0.72029226389354273, 0.00086, 0.22876205043150052, 0.00064,
     0.87942468203817403, 0.000406},
    {"mu1-mu2", 1.6011582144004206, 0.00148, -1.1321753620637969, 0.00824, 1.6002264976914204, 0.00105,
     4.3345122638242506, 0.00771},
    {"sigma1/sigma2", 2.3345696983124631, 0.00207, 0.48757274250976651, 0.00108, 1.8571927001024156, 0.0014,
     7.0612964740932469, 0.0154},
    {"d_z", 0.82404734132908064, 0.000589, -0.28037778042101025, 0.00135, 0.80653179775123496, 0.000744,
     2.0289223977751005, 0.00161},
};

const ReferenceRow kThirty[] = {
    {"mu1", 9.9997858642730471, 0.000384, 9.2414218184761179, 0.00113, 10.000037337540929, 0.000476,
     10.755922644931537, 0.00113},
    {"mu2", 9.4994963515888156, 0.000288, 8.9314714171738707, 0.000907, 9.499714586161673, 0.000355,
     10.065636559232285, 0.000806},
    {"sigma1", 2.0829775531451236, 0.000286, 1.612810327817479, 0.000468, 2.0518904848074078, 0.00034,
     2.7307463512437771, 0.00112},
    {"sigma2", 1.5619116158328441, 0.000215, 1.209669115570245, 0.000382, 1.5388542194985586, 0.000268,
     2.0475041835581176, 0.000914},
    {"rho", 0.7725731694838639, 7.81e-05, 0.58954956037770778, 0.000331, 0.78387479972463481, 9.28e-05,
     0.89180854868160886, 0.000104},
    {"mu1-mu2", 0.50028951268423294, 0.000242, 0.021926516104404215, 0.000724, 0.50031912251771438, 0.000291,
     0.97807680882238124, 0.000688},
    {"sigma1/sigma2", 1.3431567376387252, 0.000161, 1.0535014026440257, 0.000335, 1.333729675734439, 0.000203,
     1.6872863753966632, 0.000579},
    {"d_z", 0.38932815848043734, 0.00019, 0.015859023958334034, 0.000555, 0.38935381557378707, 0.000239,
     0.76278035555723811, 0.000513},
};

const ReferenceRow kThirtyBeta2[] = {
    {"mu1", 9.9997333549902763, 0.000388, 9.234127528095085, 0.00113, 9.999253060069627, 0.000455,
     10.765934219650218, 0.00112},
    {"mu2", 9.4994303171431209, 0.000291, 8.9257978286859618, 0.000805, 9.4993871859174597, 0.000357,
     10.073720588592259, 0.000823},
    {"sigma1", 2.1068482903887618, 0.000294, 1.6256980591217978, 0.000494, 2.0746218663805998, 0.000345,
     2.7727911443022264, 0.00134},
    {"sigma2", 1.5799677646851402, 0.000221, 1.2196090920431, 0.000389, 1.5558618353670635, 0.000255,
     2.0807836679316472, 0.000941},
    {"rho", 0.78370320271570781, 7.54e-05, 0.60661175597629025, 0.000323, 0.79468785796002095, 8.83e-05,
     0.89817110817190537, 0.000103},
    {"mu1-mu2", 0.50030303784715791, 0.000239, 0.028064984202906373, 0.000683, 0.50008815307004006, 0.000286,
     0.97305041386819013, 0.00072},
    {"sigma1/sigma2", 1.3428425688018979, 0.000159, 1.0563329298831734, 0.000357, 1.3336616269875914,
     0.000205, 1.6826078054781033, 0.00054},
    {"d_z", 0.39324467216422437, 0.00019, 0.020357986567296243, 0.000524, 0.39291048967385617, 0.000237,
     0.76727507747345491, 0.000544},
};

const ReferenceRow kFortyBetaThird[] = {
    {"mu1", 0.00010126855094957086, 0.000164, -0.32283778184221812, 0.000484, 0.00012122574315178275, 0.0002,
     0.32329905290866467, 0.000478},
    {"mu2", 0.29993943052737143, 0.000164, -0.022584484857003762, 0.000408, 0.29978033262254028, 0.000199,
     0.62328090779451117, 0.000469},
    {"sigma1", 1.0295713792224475, 0.00012, 0.82671881562306404, 0.000203, 1.0184778025225336, 0.000145,
     1.2959426604943092, 0.000506},
    {"sigma2", 1.0297106038402444, 0.00012, 0.82708091419030927, 0.000209, 1.0185864074314366, 0.000151,
     1.2967026540460878, 0.000473},
    {"rho", -0.44015669667938606, 0.000124, -0.65846060381004889, 0.00023, -0.44868923649937104, 0.000155,
     -0.17353835727294223, 0.000394},
    {"mu1-mu2", -0.29983816197642155, 0.000279, -0.84898997993394831, 0.000772, -0.30009256564548303,
     0.000348, 0.2483571968773895, 0.000754},
    {"sigma1/sigma2", 1.010502276890322, 0.000148, 0.75109949898021555, 0.000315, 0.99984792366817865,
     0.000183, 1.3302286810025279, 0.000482},
    {"d_z", -0.17346212869040653, 0.000159, -0.48614636764094282, 0.000409, -0.17353519521755917, 0.000195,
     0.13856257537797428, 0.000458},
};

struct ReferenceSet {
    const char* name;
    PairsFigures pairs;
    double priorWidth;
    const ReferenceRow* rows;
};

const ReferenceSet kSets[] = {
    {"five", {5, 1.2, -0.4, 1.3, 0.7, 0.35}, 1, kFive},
    {"thirty", {30, 10.0, 9.5, 2.0, 1.5, 0.8}, 1, kThirty},
    {"thirty_beta2", {30, 10.0, 9.5, 2.0, 1.5, 0.8}, 2, kThirtyBeta2},
    {"forty_beta_third", {40, 0.0, 0.3, 1.0, 1.0, -0.5}, 1.0 / 3, kFortyBetaThird},
};

constexpr std::size_t kDraws = 100000;
constexpr double kLimit = 4;  // combined standard errors

// The eight rows of the summary from the five parameters' draws.
std::vector<std::vector<double>> RowsOf(const ExactDraws& d)
{
    std::vector<std::vector<double>> rows(d.begin(), d.end());
    rows.resize(8, std::vector<double>(d[0].size()));
    for (std::size_t i = 0; i < d[0].size(); ++i) {
        rows[5][i] = d[0][i] - d[1][i];
        rows[6][i] = d[2][i] / d[3][i];
        rows[7][i] = (d[0][i] - d[1][i]) /
                     std::sqrt(d[2][i] * d[2][i] + d[3][i] * d[3][i] - 2 * d[4][i] * d[2][i] * d[3][i]);
    }
    return rows;
}

ExactDraws Draw(const PairsFigures& pairs, double priorWidth, std::size_t count = kDraws)
{
    rnp2to191::RNP2to191 gen;
    gen.JumpStreams(std::uint64_t{1} << 26);
    return DrawExactPosterior(pairs, count, gen, priorWidth);
}

// Every row's quantiles (and, where n leaves the fourth moment finite, its
// mean) lie within 4 combined standard errors of the independent sampler's.
TEST(ExactPosterior, AgreesWithAnIndependentSampler)
{
    const QuantilePlaces places = PlacesOfDraws(kDraws);
    for (const ReferenceSet& set : kSets) {
        SCOPED_TRACE(set.name);
        std::vector<std::vector<double>> rows = RowsOf(Draw(set.pairs, set.priorWidth));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const ReferenceRow& ref = set.rows[r];
            SCOPED_TRACE(ref.name);
            const ExactFigures f = FiguresOfDraws(rows[r], places);
            const auto near = [](double ours, double se, double theirs, double seTheirs) {
                return std::fabs(ours - theirs) / std::sqrt(se * se + seTheirs * seTheirs);
            };
            EXPECT_LT(near(f.q025, f.mcseQ025, ref.q025, ref.seQ025), kLimit) << f.q025 << " " << ref.q025;
            EXPECT_LT(near(f.q50, f.mcseQ50, ref.q50, ref.seQ50), kLimit) << f.q50 << " " << ref.q50;
            EXPECT_LT(near(f.q975, f.mcseQ975, ref.q975, ref.seQ975), kLimit) << f.q975 << " " << ref.q975;
            if (set.pairs.n > 6) {
                EXPECT_LT(near(f.mean, f.mcseMean, ref.mean, ref.seMean), kLimit)
                    << f.mean << " " << ref.mean;
            }
        }
    }
}

// Three pairs, (1, 2), (2, 1.5), (4, 3.5): no inverse Wishart exists, and
// rho's and sigma1's quantiles come from quadrature of their exact
// marginals, with no sampler at all (make-reference-exact.py). K = 1 takes
// rho's proposal as it is, K = 1/2 thins it, K = 2 proposes from the prior.
TEST(ExactPosterior, ThreePairsAgreeWithQuadrature)
{
    const PairsFigures three{3,
                             2.3333333333333335,
                             2.3333333333333335,
                             1.5275252316519465,
                             1.0408329997330663,
                             0.8386278693775348};
    const struct {
        double priorWidth;
        double rho[3], sigma1[3];  // 2.5%, 50%, 97.5%
    } cases[] = {
        {1,
         {-0.91307254979801167, 0.33925098805070752, 0.97963543413327048},
         {1.0614487615256027, 3.8863274065286206, 90.822901190299916}},
        {0.5,
         {-0.76326927560737712, 0.15824875007291264, 0.87540490605541421},
         {1.0105518766958774, 3.4263527891058003, 74.15046346119388}},
        {2,
         {-0.98811777480020002, 0.63736338819606442, 0.99939769746766838},
         {1.1514365584750637, 5.2949219405314878, 233.3536235246707}},
    };
    const QuantilePlaces places = PlacesOfDraws(kDraws);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priorWidth);
        ExactDraws d = Draw(three, c.priorWidth);
        const ExactFigures rho = FiguresOfDraws(d[4], places), sigma1 = FiguresOfDraws(d[2], places);
        EXPECT_LT(std::fabs(rho.q025 - c.rho[0]) / rho.mcseQ025, kLimit) << rho.q025;
        EXPECT_LT(std::fabs(rho.q50 - c.rho[1]) / rho.mcseQ50, kLimit) << rho.q50;
        EXPECT_LT(std::fabs(rho.q975 - c.rho[2]) / rho.mcseQ975, kLimit) << rho.q975;
        EXPECT_LT(std::fabs(sigma1.q025 - c.sigma1[0]) / sigma1.mcseQ025, kLimit) << sigma1.q025;
        EXPECT_LT(std::fabs(sigma1.q50 - c.sigma1[1]) / sigma1.mcseQ50, kLimit) << sigma1.q50;
        EXPECT_LT(std::fabs(sigma1.q975 - c.sigma1[2]) / sigma1.mcseQ975, kLimit) << sigma1.q975;
    }
}

// The figures by selection are those of the sorted draws: the report's
// quantile rule and the order statistics of posterior's i.i.d. MCSE.
TEST(ExactPosterior, FiguresBySelectionAreThoseOfTheSortedDraws)
{
    for (std::size_t count : {std::size_t{1000}, std::size_t{1001}, std::size_t{54321}}) {
        SCOPED_TRACE(count);
        ExactDraws d = Draw({12, 0.5, 1.5, 2.0, 3.0, 0.3}, 1, count);
        std::vector<double> sorted = d[2];
        std::sort(sorted.begin(), sorted.end());
        const QuantilePlaces places = PlacesOfDraws(count);
        const ExactFigures f = FiguresOfDraws(d[2], places);
        const int n = static_cast<int>(count);
        EXPECT_EQ(f.q025, cmmn::Quantile(sorted.data(), n, 0.025));
        EXPECT_EQ(f.q50, cmmn::Quantile(sorted.data(), n, 0.5));
        EXPECT_EQ(f.q975, cmmn::Quantile(sorted.data(), n, 0.975));
        const double dn = static_cast<double>(count);
        const double lo = BetaQuantile(0.15865525393145705, dn * 0.5 + 1, dn * 0.5 + 1);
        const double hi = BetaQuantile(0.84134474606854293, dn * 0.5 + 1, dn * 0.5 + 1);
        const auto at = [&](double rank) { return sorted[static_cast<std::size_t>(rank) - 1]; };
        EXPECT_EQ(f.mcseQ50,
                  (at(std::min(std::ceil(hi * dn), dn)) - at(std::max(std::floor(lo * dn), 1.0))) / 2);
        double sum = 0;
        for (double v : sorted)
            sum += v;
        EXPECT_NEAR(f.mean, sum / dn, 1e-12 * std::fabs(f.mean));
        EXPECT_EQ(f.above, 1.0);
        EXPECT_EQ(f.mcseAbove, 0.0);
    }
}

// The blocks give the same draws on 1, 2 and 4 workers, each block those of
// the plain sampler on its own stream, one after the other: the first call
// jumps the blocks' generators and keeps them, the later ones take the
// kept ones, and without the fast paths each is jumped afresh.
TEST(ExactPosterior, BlocksAreThePlainSamplerOnTheirStreamsOnAnyWorkers)
{
    const PairsFigures pairs{9, 1.0, 2.0, 0.5, 1.5, -0.2};
    constexpr std::size_t kCount = 16 * 62 + 5;  // the first five blocks one draw more
    constexpr std::uint64_t kFirst = 77;
    ExactDraws plain;
    for (std::size_t b = 0; b < kExactBlocks; ++b) {
        rnp2to191::RNP2to191 gen;
        gen.JumpStreams(kFirst + b);
        const ExactDraws block = DrawExactPosterior(pairs, kCount / kExactBlocks + (b < 5 ? 1 : 0), gen, 1);
        for (std::size_t p = 0; p < 5; ++p)
            plain[p].insert(plain[p].end(), block[p].begin(), block[p].end());
    }
    ASSERT_EQ(plain[0].size(), kCount);
    for (unsigned workers : {1u, 2u, 4u}) {
        SCOPED_TRACE(workers);
        EXPECT_EQ(DrawExactPosteriorInBlocks(pairs, kCount, kFirst, 1, SIZE_MAX, workers), plain);
    }
    UseExactFastPaths(false);
    EXPECT_EQ(DrawExactPosteriorInBlocks(pairs, kCount, kFirst, 1, SIZE_MAX, 2), plain);
    UseExactFastPaths(true);
}

// Near |r| = 1 a draw is kept with probability about 1 - r^2: the attempts
// run out and what was kept is returned, every array equally long.
TEST(ExactPosterior, StopsWhenTheAttemptsRunOut)
{
    rnp2to191::RNP2to191 gen;
    const ExactDraws d = DrawExactPosterior({200, 0, 0, 1, 1, 1 - 4e-9}, 1000, gen, 1, 100000);
    EXPECT_LT(d[0].size(), 10u);
    for (const std::vector<double>& v : d)
        EXPECT_EQ(v.size(), d[0].size());
}

// Every figure of ExactFigures as its bits, named, for comparisons that
// tell -0 from 0 and one NaN from another.
std::vector<std::pair<std::string, std::uint64_t>> Bits(const ExactFigures& f)
{
    const std::pair<const char*, double> named[] = {
        {"mean", f.mean},   {"mcseMean", f.mcseMean},   {"q025", f.q025},       {"q50", f.q50},
        {"q975", f.q975},   {"mcseQ025", f.mcseQ025},   {"mcseQ50", f.mcseQ50}, {"mcseQ975", f.mcseQ975},
        {"above", f.above}, {"mcseAbove", f.mcseAbove},
    };
    std::vector<std::pair<std::string, std::uint64_t>> bits;
    for (const auto& [name, v] : named)
        bits.emplace_back(name, std::bit_cast<std::uint64_t>(v));
    return bits;
}

// FiguresOfDraws of a copy of the draws, with the fast paths or without.
ExactFigures FiguresOfCopy(const std::vector<double>& draws, bool fast)
{
    UseExactFastPaths(fast);
    std::vector<double> copy = draws;
    const ExactFigures f = FiguresOfDraws(copy, PlacesOfDraws(copy.size()));
    UseExactFastPaths(true);
    return f;
}

// The draws with the fast paths (the uniform prior's chance of keeping a
// draw without the power, the order statistics from windows) are those of
// the plain way bit for bit, the generator left at the same place, and so
// are the figures of all eight rows: n = 3, 4, 30 and 1000, r near 1,
// priors that keep by a power of 1 - rho^2 as well as the uniform one.
struct FastPathCase {
    const char* name;
    PairsFigures pairs;
    double priorWidth;
    std::size_t count;
};

const FastPathCase kFastPathCases[] = {
    {"three", {3, 2.3, 2.3, 1.5, 1.0, 0.84}, 1, 20000},
    {"four", {4, 0.0, 1.0, 1.0, 2.0, -0.3}, 1, 20000},
    {"thirty", {30, 10.0, 9.5, 2.0, 1.5, 0.8}, 1, 100000},
    {"thirty_beta2", {30, 10.0, 9.5, 2.0, 1.5, 0.8}, 2, 30000},
    {"forty_beta_third", {40, 0.0, 0.3, 1.0, 1.0, -0.5}, 1.0 / 3, 30000},
    {"thousand_near_one", {1000, 1e6, -1e6, 3.0, 0.01, 0.99}, 1, 5000},
    {"small_count", {12, 0.5, 1.5, 2.0, 3.0, 0.3}, 1, 300},
    {"odd_count", {9, 1.0, 2.0, 0.5, 1.5, -0.2}, 1, 54321},
};

TEST(ExactPosterior, FastPathsGiveThePlainDrawsAndFiguresBitForBit)
{
    for (const FastPathCase& c : kFastPathCases) {
        SCOPED_TRACE(c.name);
        const auto draw = [&](bool fast, rnp2to191::RNP2to191& gen) {
            UseExactFastPaths(fast);
            gen.JumpStreams(std::uint64_t{1} << 26);
            ExactDraws d = DrawExactPosterior(c.pairs, c.count, gen, c.priorWidth, ExactAttempts(c.count));
            UseExactFastPaths(true);
            return d;
        };
        rnp2to191::RNP2to191 plainGen, fastGen;
        const ExactDraws plain = draw(false, plainGen);
        const ExactDraws fast = draw(true, fastGen);
        for (std::size_t p = 0; p < plain.size(); ++p) {
            ASSERT_EQ(fast[p].size(), plain[p].size());
            for (std::size_t i = 0; i < plain[p].size(); ++i)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(fast[p][i]), std::bit_cast<std::uint64_t>(plain[p][i]))
                    << "parameter " << p << " draw " << i;
        }
        EXPECT_EQ(fastGen.uni(), plainGen.uni());
        const std::vector<std::vector<double>> rows = RowsOf(plain);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(Bits(FiguresOfCopy(rows[r], true)), Bits(FiguresOfCopy(rows[r], false)));
        }
    }
}

// The order statistics from windows where the draws are awkward: ties in
// long runs, one value only, infinities, zeros of both signs (which send
// the figures the plain way), a far outlier that empties a window, draws
// sorted either way.
TEST(ExactPosterior, FiguresFromWindowsAreThoseBySelectionOnAwkwardDraws)
{
    constexpr std::size_t kCount = 40000;
    rnp2to191::RNP2to191 gen;
    std::vector<double> normal(kCount);
    for (double& v : normal)
        v = gen.normal();
    const auto with = [&](auto change) {
        std::vector<double> v = normal;
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = change(v[i], i);
        return v;
    };
    const struct {
        const char* name;
        std::vector<double> draws;
    } cases[] = {
        {"ties", with([](double v, std::size_t) { return std::round(v * 4) / 4; })},
        {"one_value", std::vector<double>(kCount, 2.5)},
        {"infinities",
         with([](double v, std::size_t i) { return i % 7 == 0 ? std::copysign(HUGE_VAL, v) : v; })},
        {"signed_zeros", with([](double v, std::size_t i) { return i % 3 == 0 ? (v < 0 ? -0.0 : 0.0) : v; })},
        {"outlier", with([](double v, std::size_t i) { return i == 0 ? 1e300 : v + 1; })},
        {"ascending",
         [&] {
             std::vector<double> v = normal;
             std::sort(v.begin(), v.end());
             return v;
         }()},
        {"descending",
         [&] {
             std::vector<double> v = normal;
             std::sort(v.begin(), v.end(), std::greater<>());
             return v;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bits(FiguresOfCopy(c.draws, true)), Bits(FiguresOfCopy(c.draws, false)));
    }
}

// Means of the scale-like rows exist for n >= 4 pairs, their SDs for n >= 5.
TEST(ExactPosterior, MomentsOfScaleLikeRows)
{
    const struct {
        long long n;
        bool mean, sd;
    } cases[] = {{3, false, false}, {4, true, false}, {5, true, true}, {1000, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const MomentsExist m = MomentsOfScaleLikeRows(c.n);
        EXPECT_EQ(m.mean, c.mean);
        EXPECT_EQ(m.sd, c.sd);
    }
}

}  // namespace
}  // namespace Kestrane
