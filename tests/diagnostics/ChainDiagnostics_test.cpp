#include "diagnostics/ChainDiagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "rnp2to191/RNP2to191.h"

using namespace Kestrane;

namespace {

// ---- AR(1): x_t = phi x_{t-1} + e_t has ESS / N -> (1 - phi) / (1 + phi).

constexpr int kArDraws = 1 << 18;

struct ArCase {
    const char* name;
    double phi;
};

const ArCase kArCases[] = {
    {"antithetic_half", -0.5}, {"independent", 0.0}, {"half", 0.5},
    {"like_the_example", 0.8}, {"sticky", 0.9},
};

// Stationary from the first draw: x_0 has variance 1 / (1 - phi^2).
std::vector<double> ArSeries(double phi, int n)
{
    rnp2to191::RNP2to191 rn;
    std::vector<double> x(static_cast<std::size_t>(n));
    x[0] = rn.normalMS(0, 1 / std::sqrt(1 - phi * phi));
    for (std::size_t t = 1; t < x.size(); ++t)
        x[t] = phi * x[t - 1] + rn.normal();
    return x;
}

// A lag window of L lags estimates the spectrum at zero, and with it the
// autocorrelation time, with a relative standard error near
// sqrt(2 (2L + 1) / N). Geyer's sequence stops about where phi^L falls to
// the noise level 1 / sqrt(N / 2) of one half's autocorrelations; the
// tolerance is four such standard errors.
double ArTolerance(double phi)
{
    const double n = kArDraws;
    double lags = 2;
    if (phi != 0)
        lags = std::max(lags, std::ceil(std::log(1 / std::sqrt(n / 2)) / std::log(std::fabs(phi))));
    return 4 * std::sqrt(2 * (2 * lags + 1) / n);
}

class ArEss : public testing::TestWithParam<ArCase> {};

TEST_P(ArEss, MatchesTheClosedForm)
{
    const double phi = GetParam().phi;
    const std::vector<double> x = ArSeries(phi, kArDraws);
    const double expected = (1 - phi) / (1 + phi);
    const double tolerance = ArTolerance(phi);
    EXPECT_NEAR(EssMean(x) / kArDraws / expected, 1.0, tolerance);
    // Ranks of a normal series are nearly its values, so the bulk ESS agrees.
    EXPECT_NEAR(EssBulk(x) / kArDraws / expected, 1.0, tolerance);
    EXPECT_LT(SplitRhat(x), 1.01);
}

// Test listings show the row's name, not its bytes.
void PrintTo(const ArCase& row, std::ostream* os)
{
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Phi, ArEss, testing::ValuesIn(kArCases),
                         [](const testing::TestParamInfo<ArCase>& row) {
                             return std::string(row.param.name);
                         });

// The quantile ESS counts pairs of set bits; the same figure summed over
// the 0/1 draws as doubles, on lengths that end inside a 64-bit word and
// lags that cross words.
struct IndicatorCase {
    const char* name;
    int n;
    double phi, p;
};

const IndicatorCase kIndicatorCases[] = {
    {"odd_length_median", 10001, 0.8, 0.5},
    {"lower_tail", 20000, 0.9, 0.025},
    {"upper_tail", 12345, 0.5, 0.975},
    {"short", 131, 0.3, 0.25},
};

class IndicatorEss : public testing::TestWithParam<IndicatorCase> {};

TEST_P(IndicatorEss, AgreesWithThePlainSums)
{
    const IndicatorCase& c = GetParam();
    const std::vector<double> x = ArSeries(c.phi, c.n);
    std::vector<double> sorted = x;
    std::sort(sorted.begin(), sorted.end());
    // R's type 7 quantile, as the estimator takes it.
    const double index = static_cast<double>(c.n - 1) * c.p;
    const auto lo = static_cast<std::size_t>(index);
    const double h = index - static_cast<double>(lo);
    const double limit =
        lo + 1 < sorted.size() && h > 0 ? (1 - h) * sorted[lo] + h * sorted[lo + 1] : sorted[lo];
    std::vector<double> below;
    for (double v : x)
        below.push_back(v <= limit ? 1.0 : 0.0);
    const std::size_t half = x.size() / 2;
    const std::span<const double> all(below);
    const std::span<const double> halves[] = {all.subspan(0, half), all.subspan(all.size() - half)};
    const double plain = EssOfChains(halves);
    EXPECT_NEAR(EssQuantile(x, c.p), plain, 1e-11 * plain);
}

// Test listings show the row's name, not its bytes.
void PrintTo(const IndicatorCase& row, std::ostream* os)
{
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, IndicatorEss, testing::ValuesIn(kIndicatorCases),
                         [](const testing::TestParamInfo<IndicatorCase>& row) {
                             return std::string(row.param.name);
                         });

// ---- The whole summary against R's posterior package (1.4.0): the figures
// below are the output of tests/diagnostics/reference-summary.R over
// reference-draws.csv and reference-slow.csv.

struct SummaryCase {
    const char* name;
    const char* file;
    const char* column;
    int n;  // the column's first n draws
    ChainSummary expected;
};

const SummaryCase kSummaryCases[] = {
    {"skewed",
     KESTRANE_REFERENCE_DRAWS,
     "skewed",
     2001,
     {3.2271499805973614,
      1.8494674961719397,
      0.65776582038920917,
      1.8530502623717502,
      2.8913206740206787,
      4.1863048643168375,
      7.9312375762924514,
      {0.14846867355540261, 6.9084109360471029},
      175.87086367885161,
      185.24401392634738,
      1.0052084908872947,
      0.1499821915478883,
      0.1539300674280506,
      0.12087699226034243,
      0.39843032437812109}},
    {"skewed_even",
     KESTRANE_REFERENCE_DRAWS,
     "skewed",
     2000,
     {3.2268450597882903,
      1.8498797259607056,
      0.65776582038920917,
      1.8530502623717502,
      2.8913206740206787,
      4.1917537131039859,
      7.9314229992975687,
      {0.14846867355540261, 6.9084109360471029},
      175.90627892781436,
      185.22203845642707,
      1.0051685205338461,
      0.15005656043176083,
      0.15426865034901005,
      0.12087699226034243,
      0.39843032437812109}},
    {"sticky",
     KESTRANE_REFERENCE_DRAWS,
     "sticky",
     2001,
     {0.70192305863296478,
      3.1677996073562302,
      -5.5304383891964815,
      -1.4446850210947975,
      0.69578284375213295,
      2.8793844489900842,
      6.7749088004589506,
      {-5.235470406862917, 6.940333768384102},
      69.320117515286881,
      112.32025341217928,
      1.0243305644690333,
      0.38284824836008996,
      0.43321109409395198,
      0.64153712041655231,
      0.34610484531246932}},
    {"ties",
     KESTRANE_REFERENCE_DRAWS,
     "ties",
     2001,
     {0.15007496251874064,
      0.93687312074678031,
      -1.7,
      -0.5,
      0.20000000000000001,
      0.80000000000000004,
      2,
      {-1.7, 1.8999999999999999},
      600.98689712537191,
      694.09536773453044,
      1.0002827459575303,
      0.038255691926835575,
      0.050000000000000003,
      0.099999999999999978,
      0.10000000000000009}},
    {"ties_short",
     KESTRANE_REFERENCE_DRAWS,
     "ties",
     101,
     {0.11584158415841585,
      0.93784142297803486,
      -2.1000000000000001,
      -0.40000000000000002,
      0.20000000000000001,
      0.80000000000000004,
      1.8,
      {-1.3999999999999999, 2},
      13.242346062237095,
      6.0179230943816666,
      1.0208754283515258,
      0.27195285752458798,
      0.25,
      0.59999999999999998,
      0.099999999999999978}},
    // Positive autocorrelation for about 560 lags: those beyond 256 by FFT.
    {"slow",
     KESTRANE_REFERENCE_SLOW,
     "slow",
     6001,
     {-19.691660223653322,
      9.2798461618401742,
      -39.993177587805377,
      -25.551393659910723,
      -18.857141495098976,
      -14.086126419648078,
      -1.1959428491643223,
      {-40.562502994135805, -2.5974569409427626},
      10.946493762428251,
      25.116885351668625,
      1.0943864544115705,
      2.8853720278767585,
      2.1320870724176526,
      2.8600892708498726,
      3.3690609977686505}},
};

std::vector<double> ReferenceColumn(const char* file, const std::string& column)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> names;
    std::stringstream header(line);
    for (std::string name; std::getline(header, name, ',');)
        names.push_back(name);
    const auto at = static_cast<std::size_t>(std::find(names.begin(), names.end(), column) - names.begin());
    std::vector<double> draws;
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        std::string field;
        for (std::size_t i = 0; i <= at; ++i)
            std::getline(fields, field, ',');
        draws.push_back(std::stod(field));
    }
    return draws;
}

// A summary against posterior's figures for the same draws.
void ExpectAgreement(const ChainSummary& s, const ChainSummary& e)
{
    // Order statistics and halved differences of them are exact.
    EXPECT_EQ(s.q025, e.q025);
    EXPECT_EQ(s.q25, e.q25);
    EXPECT_EQ(s.q50, e.q50);
    EXPECT_EQ(s.q75, e.q75);
    EXPECT_EQ(s.q975, e.q975);
    EXPECT_EQ(s.hpd.lower, e.hpd.lower);
    EXPECT_EQ(s.hpd.upper, e.hpd.upper);
    EXPECT_EQ(s.mcseMedian, e.mcseMedian);
    EXPECT_EQ(s.mcseQ025, e.mcseQ025);
    EXPECT_EQ(s.mcseQ975, e.mcseQ975);
    // Sums differ in rounding only: R accumulates in long double and takes
    // autocovariances by FFT, this code sums lag products directly.
    EXPECT_NEAR(s.mean, e.mean, 1e-14 * std::fabs(e.mean));
    EXPECT_NEAR(s.sd, e.sd, 1e-13 * e.sd);
    EXPECT_NEAR(s.essBulk, e.essBulk, 1e-10 * e.essBulk);
    EXPECT_NEAR(s.essTail, e.essTail, 1e-10 * e.essTail);
    EXPECT_NEAR(s.rhat, e.rhat, 1e-12);
    EXPECT_NEAR(s.mcseMean, e.mcseMean, 1e-10 * e.mcseMean);
}

class ReferenceSummary : public testing::TestWithParam<SummaryCase> {};

TEST_P(ReferenceSummary, AgreesWithPosterior)
{
    const SummaryCase& c = GetParam();
    std::vector<double> chain = ReferenceColumn(c.file, c.column);
    ASSERT_GE(chain.size(), static_cast<std::size_t>(c.n));
    chain.resize(static_cast<std::size_t>(c.n));
    ExpectAgreement(SummariseChain(chain), c.expected);
}

// Test listings show the row's name, not its bytes.
void PrintTo(const SummaryCase& row, std::ostream* os)
{
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Draws, ReferenceSummary, testing::ValuesIn(kSummaryCases),
                         [](const testing::TestParamInfo<SummaryCase>& row) {
                             return std::string(row.param.name);
                         });

// ---- One chain as it was: the one-chain figures below are those this code
// gave before it took several chains, kept to the last bit, and the
// several-chain functions give them for that one chain.

struct PinnedCase {
    const char* name;
    const char* file;
    const char* column;
    int n;
    // Mean, SD, bulk and tail ESS, R-hat, the MCSE of the mean, the median,
    // the 2.5% and the 97.5% points, the ESS of the mean and the quantile ESS
    // at 25%.
    std::vector<double> expected;
};

const PinnedCase kPinnedCases[] = {
    {"skewed",
     KESTRANE_REFERENCE_DRAWS,
     "skewed",
     2001,
     {3.2271499805973614, 1.8494674961719402, 175.87086367885161, 185.24401392634755, 1.0052084908872947,
      0.14998219154788836, 0.1539300674280506, 0.12087699226034243, 0.39843032437812109, 152.05966023668392,
      362.95795993719037}},
    {"skewed_even",
     KESTRANE_REFERENCE_DRAWS,
     "skewed",
     2000,
     {3.2268450597882903, 1.8498797259607056, 175.90627892781436, 185.22203845642727, 1.0051685205338463,
      0.15005656043176088, 0.15426865034901005, 0.12087699226034243, 0.39843032437812109, 151.97670017780297,
      363.33913114526632}},
    {"sticky",
     KESTRANE_REFERENCE_DRAWS,
     "sticky",
     2001,
     {0.70192305863296534, 3.1677996073562298, 69.320117515286896, 112.32025341217944, 1.0243305644690333,
      0.38284824836008985, 0.43321109409395198, 0.64153712041655231, 0.34610484531246932, 68.463968993789152,
      84.137561197048015}},
    {"ties",
     KESTRANE_REFERENCE_DRAWS,
     "ties",
     2001,
     {0.15007496251874058, 0.93687312074677753, 600.98689712537146, 694.09536773453033, 1.0002827459575303,
      0.038255691926835443, 0.050000000000000003, 0.099999999999999978, 0.10000000000000009,
      599.74886572335663, 596.60306797862711}},
    {"ties_short",
     KESTRANE_REFERENCE_DRAWS,
     "ties",
     101,
     {0.11584158415841586, 0.93784142297803508, 13.24234606223709, 6.017923094381664, 1.0208754283515258,
      0.2719528575245882, 0.25, 0.59999999999999998, 0.099999999999999978, 11.892456426978672,
      25.208344735284022}},
    {"slow",
     KESTRANE_REFERENCE_SLOW,
     "slow",
     6001,
     {-19.691660223653326, 9.2798461618401777, 10.946493762428291, 25.116885351668863, 1.0943864544115705,
      2.8853720278767843, 2.1320870724176526, 2.8600892708498726, 3.3690609977686505, 10.343747700945126,
      8.786727098711129}},
};

// The pinned figures in the table's order.
std::vector<double> Pinned(const ChainSummary& s, double essMean, double essQuantile25)
{
    return {s.mean,       s.sd,       s.essBulk,  s.essTail, s.rhat,       s.mcseMean,
            s.mcseMedian, s.mcseQ025, s.mcseQ975, essMean,   essQuantile25};
}

class PinnedOneChain : public testing::TestWithParam<PinnedCase> {};

TEST_P(PinnedOneChain, KeepsEveryBit)
{
    const PinnedCase& c = GetParam();
    std::vector<double> chain = ReferenceColumn(c.file, c.column);
    chain.resize(static_cast<std::size_t>(c.n));
    const std::span<const double> one[] = {chain};
    EXPECT_EQ(Pinned(SummariseChain(chain), EssMean(chain), EssQuantile(chain, 0.25)), c.expected);
    EXPECT_EQ(Pinned(SummariseChains(one), EssMean(one), EssQuantile(one, 0.25)), c.expected);
    // The figures one by one, by both kinds of function.
    const std::vector<double> single{EssBulk(chain), EssTail(chain), SplitRhat(chain), McseMean(chain),
                                     McseQuantile(chain, 0.5)};
    const std::vector<double> several{EssBulk(one), EssTail(one), SplitRhat(one), McseMean(one),
                                      McseQuantile(one, 0.5)};
    const std::vector<double> expected(c.expected.begin() + 2, c.expected.begin() + 7);
    EXPECT_EQ(single, expected);
    EXPECT_EQ(several, expected);
}

// Test listings show the row's name, not its bytes.
void PrintTo(const PinnedCase& row, std::ostream* os)
{
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Draws, PinnedOneChain, testing::ValuesIn(kPinnedCases),
                         [](const testing::TestParamInfo<PinnedCase>& row) {
                             return std::string(row.param.name);
                         });

// ---- Several chains against R's posterior package (1.4.0): the figures
// below are the output of tests/diagnostics/reference-chains.R over
// reference-chains.csv, each case an iterations x chains matrix of the
// first n draws of the columns named.

struct ChainsCase {
    const char* name;
    std::vector<const char*> columns;
    int n;
    ChainSummary expected;
};

const ChainsCase kChainsCases[] = {
    {"four",
     {"good1", "good2", "good3", "stuck"},
     1001,
     {4.2864362127450546,
      2.5349503193566809,
      0.77083745296566963,
      2.1283605354313453,
      3.5993820653071147,
      7.0174972937051487,
      8.7181595542448118,
      {0.74335474119534783, 8.6774951127128084},
      7.7615271173688765,
      14.246838569682742,
      1.4771138925207909,
      1.0221760880344992,
      1.0826635084542724,
      0.041115512024491263,
      0.34807435201516945}},
    {"four_even",
     {"good1", "good2", "good3", "stuck"},
     1000,
     {4.2853794058611694,
      2.5348439942660961,
      0.77083745296566963,
      2.1283605354313453,
      3.5956971146829617,
      7.0174972937051487,
      8.7192051067923746,
      {0.74335474119534783, 8.6774951127128084},
      7.7595074716420154,
      14.320335893599232,
      1.4769950052510701,
      1.0222493636541885,
      1.0793455716586215,
      0.041115512024491263,
      0.35238160612885494}},
    {"three_good",
     {"good1", "good2", "good3"},
     1001,
     {3.1218236809031268,
      1.7344774700496965,
      0.70186940418910271,
      1.8006958292382906,
      2.7993393164819524,
      4.0958233108574742,
      7.2128371908614461,
      {0.32756793390266958, 6.4984304275286835},
      281.634845854204,
      311.39406286210226,
      1.0087148482771338,
      0.11345007574875128,
      0.10971567934858473,
      0.051950174646020475,
      0.28654183674704159}},
    {"two_good_short",
     {"good1", "good2"},
     500,
     {3.2424906372555968,
      1.6949196459452911,
      0.77473538133391473,
      1.9118288137503183,
      2.9503899430683074,
      4.2180608567056268,
      7.1162531430812503,
      {0.55756227231191957, 6.6941534271370573},
      112.34391168027348,
      168.09301066922754,
      1.0191445179137733,
      0.1687869069946448,
      0.19924971855113194,
      0.14146262067238735,
      0.35164641565206667}},
    {"one",
     {"good1"},
     1001,
     {2.9800202779443259,
      1.6066800611811678,
      0.63798049414173419,
      1.740715996471037,
      2.7153075320635214,
      3.9169023349195147,
      6.7905447400265144,
      {0.49528608721373046, 6.4720155920132321},
      116.7054179136141,
      153.24702495362195,
      1.0209866306061606,
      0.16477455352239867,
      0.16754349408413094,
      0.12586508965994625,
      0.34409039030509181}},
};

// The columns' first n draws, one chain each.
std::vector<std::vector<double>> ReferenceChains(const ChainsCase& c)
{
    std::vector<std::vector<double>> chains;
    for (const char* column : c.columns) {
        chains.push_back(ReferenceColumn(KESTRANE_REFERENCE_CHAINS, column));
        chains.back().resize(static_cast<std::size_t>(c.n));
    }
    return chains;
}

std::vector<std::span<const double>> Spans(const std::vector<std::vector<double>>& chains)
{
    return {chains.begin(), chains.end()};
}

class ReferenceChainsSummary : public testing::TestWithParam<ChainsCase> {};

TEST_P(ReferenceChainsSummary, AgreesWithPosterior)
{
    const ChainsCase& c = GetParam();
    const std::vector<std::vector<double>> chains = ReferenceChains(c);
    ASSERT_EQ(chains[0].size(), static_cast<std::size_t>(c.n));
    // ESS and R-hat as closely as for one chain, well inside 1e-6.
    ExpectAgreement(SummariseChains(Spans(chains)), c.expected);
}

// Test listings show the row's name, not its bytes.
void PrintTo(const ChainsCase& row, std::ostream* os)
{
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Draws, ReferenceChainsSummary, testing::ValuesIn(kChainsCases),
                         [](const testing::TestParamInfo<ChainsCase>& row) {
                             return std::string(row.param.name);
                         });

// ---- The chain that disagrees.

// The stuck chain of the reference draws is named, far beyond chance, and
// the other three without it have posterior's R-hat of three chains.
TEST(MostDisagreeingChain, NamesTheStuckReferenceChain)
{
    const ChainsCase& four = kChainsCases[0];
    const ChainsCase& three = kChainsCases[2];
    ASSERT_EQ(four.columns.back(), std::string("stuck"));
    const std::vector<std::vector<double>> chains = ReferenceChains(four);
    const ChainDisagreement d = MostDisagreeingChain(Spans(chains));
    EXPECT_EQ(d.chain, 3);
    EXPECT_GT(d.z, 4);
    EXPECT_NEAR(d.rhatWithout, three.expected.rhat, 1e-12);
}

// Four independent AR(1) chains, one of them shifted by `shift` (in units
// of its MCSE, about 0.03 here).
struct DisagreementCase {
    const char* name;
    int chains;
    int shifted;
    double shift;
    int expectedChain;  // -1: not checked
    bool beyondChance;  // |z| > 4
};

const DisagreementCase kDisagreementCases[] = {
    {"one_chain", 1, 0, 0, -1, false},
    {"two_agreeing_tie_to_the_lower", 2, 0, 0, 0, false},
    {"four_agreeing", 4, 0, 0, -1, false},
    {"second_of_four_shifted_up", 4, 1, 0.5, 1, true},
    {"last_of_four_shifted_down", 4, 3, -0.5, 3, true},
    {"third_of_eight_shifted", 8, 2, 0.4, 2, true},
};

class ChainDisagreementTable : public testing::TestWithParam<DisagreementCase> {};

TEST_P(ChainDisagreementTable, NamesTheShiftedChain)
{
    const DisagreementCase& c = GetParam();
    std::vector<std::vector<double>> chains;
    for (int k = 0; k < c.chains; ++k) {
        rnp2to191::RNP2to191 rn;
        rn.JumpStreams(static_cast<std::uint64_t>(k));
        std::vector<double> x(4000);
        x[0] = rn.normalMS(0, 1 / std::sqrt(0.75));
        for (std::size_t t = 1; t < x.size(); ++t)
            x[t] = 0.5 * x[t - 1] + rn.normal();
        if (k == c.shifted)
            for (double& v : x)
                v += c.shift;
        chains.push_back(std::move(x));
    }
    const ChainDisagreement d = MostDisagreeingChain(Spans(chains));
    if (c.chains == 1) {
        EXPECT_EQ(d.chain, -1);
        EXPECT_TRUE(std::isnan(d.z));
        return;
    }
    if (c.expectedChain >= 0) {
        EXPECT_EQ(d.chain, c.expectedChain);
    }
    EXPECT_EQ(std::fabs(d.z) > 4, c.beyondChance) << d.z;
    if (c.chains == 2) {
        // Each chain against the other: the same |z|, the lower one named.
        const std::vector<std::vector<double>> swapped{chains[1], chains[0]};
        EXPECT_EQ(MostDisagreeingChain(Spans(swapped)).z, -d.z);
    }
    if (c.beyondChance) {
        EXPECT_LT(d.rhatWithout, 1.01);
    }
}

// Test listings show the row's name, not its bytes.
void PrintTo(const DisagreementCase& row, std::ostream* os)
{
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChainDisagreementTable, testing::ValuesIn(kDisagreementCases),
                         [](const testing::TestParamInfo<DisagreementCase>& row) {
                             return std::string(row.param.name);
                         });

// ---- The summary's shared work against the plain functions, bit for bit.

// Every figure of a summary and a disagreement as bits, so that NaN equals
// NaN and a failure names the figure.
std::vector<std::pair<std::string, std::uint64_t>> Bits(const ChainSummary& s, const ChainDisagreement& d)
{
    const std::pair<const char*, double> figures[] = {
        {"mean", s.mean},
        {"sd", s.sd},
        {"q025", s.q025},
        {"q25", s.q25},
        {"q50", s.q50},
        {"q75", s.q75},
        {"q975", s.q975},
        {"hpd.lower", s.hpd.lower},
        {"hpd.upper", s.hpd.upper},
        {"essBulk", s.essBulk},
        {"essTail", s.essTail},
        {"rhat", s.rhat},
        {"mcseMean", s.mcseMean},
        {"mcseMedian", s.mcseMedian},
        {"mcseQ025", s.mcseQ025},
        {"mcseQ975", s.mcseQ975},
        {"chain", static_cast<double>(d.chain)},
        {"z", d.z},
        {"rhatWithout", d.rhatWithout},
    };
    std::vector<std::pair<std::string, std::uint64_t>> bits;
    for (const auto& [name, value] : figures) {
        std::uint64_t u;
        std::memcpy(&u, &value, sizeof u);
        bits.emplace_back(name, u);
    }
    return bits;
}

// Chains of AR(1) draws rounded to `grid` (0: not rounded), so that many
// draws tie as a chain's repeated states do, one chain shifted up. With
// `phi` near 1 they mix so slowly that Geyer's sequence runs past the lags
// summed directly and takes the rest by FFT; `scale` then makes the power
// spectrum overflow, so that NaN comes out of the transforms.
struct SharedWorkCase {
    const char* name;
    int chains;
    int length;
    double grid;
    int shifted;
    double phi = 0.8;
    double scale = 1;
};

const SharedWorkCase kSharedWorkCases[] = {
    {"one_chain", 1, 20001, 0.01, 0},
    {"one_even_chain_tied", 1, 20000, 0.02, 0},
    {"two_chains_untied", 2, 6000, 0, 1},
    {"three_odd_chains_tied", 3, 5001, 0.02, 0},
    {"four_chains_tied_middle_shifted", 4, 12000, 0.01, 2},
    {"four_short_chains", 4, 301, 0.05, 3},
    {"five_chains_last_shifted", 5, 4000, 0.005, 4},
    {"one_slow_chain_far_lags", 1, 30001, 0, 0, 0.998},
    {"four_slow_chains_far_lags_tied", 4, 20000, 0.01, 1, 0.998},
    {"three_slow_chains_odd_halves", 3, 9001, 0, 2, 0.995},
    {"two_slow_chains_spectrum_overflows", 2, 20000, 0, 1, 0.998, 2e150},
};

std::vector<std::vector<double>> SharedWorkChains(const SharedWorkCase& c)
{
    std::vector<std::vector<double>> chains;
    for (int k = 0; k < c.chains; ++k) {
        rnp2to191::RNP2to191 rn;
        rn.JumpStreams(static_cast<std::uint64_t>(k) + 7);
        std::vector<double> x(static_cast<std::size_t>(c.length));
        double v = rn.normal();
        const double innovation = c.phi == 0.8 ? 0.6 : std::sqrt(1 - c.phi * c.phi);
        for (double& d : x) {
            v = c.phi * v + innovation * rn.normal();
            d = (c.grid > 0 ? std::round(v / c.grid) * c.grid : v) + (k == c.shifted ? 0.3 : 0.0);
            d *= c.scale;
        }
        chains.push_back(std::move(x));
    }
    return chains;
}

class SharedWork : public testing::TestWithParam<SharedWorkCase> {
protected:
    void TearDown() override { UseFastPaths(true); }
};

// SummariseAndCompareChains (one sort, one set of lag sums, the chain left
// out taken from the pooled order) gives what the two plain functions give,
// with the fast paths (the normal scores' tables, the wide lag sums, the
// FFT of far lags by blocks and registers) and without them, the tables
// already filled in part by other draws of the same counts.
TEST_P(SharedWork, GivesThePlainFiguresBitForBit)
{
    const SharedWorkCase& c = GetParam();
    const std::vector<std::vector<double>> chains = SharedWorkChains(c);
    const std::vector<std::span<const double>> spans = Spans(chains);
    // Draws as many, tied otherwise, fill the tables of their counts first.
    SharedWorkCase coarser = c;
    coarser.grid = c.grid > 0 ? 3 * c.grid : 0.01;
    const std::vector<std::vector<double>> others = SharedWorkChains(coarser);
    UseFastPaths(true);
    SummariseAndCompareChains(Spans(others));
    UseFastPaths(false);
    const auto plain = Bits(SummariseChains(spans), MostDisagreeingChain(spans));
    // The summary's shared work (one sort, the scores' halves centred once
    // for their ESS and R-hat) gives each estimator's own figure.
    const ChainSummary summary = SummariseChains(spans);
    const auto same = [](double shared, double own) {
        return (std::isnan(shared) && std::isnan(own)) ||
               std::bit_cast<std::uint64_t>(shared) == std::bit_cast<std::uint64_t>(own);
    };
    EXPECT_TRUE(same(summary.essBulk, EssBulk(spans)));
    EXPECT_TRUE(same(summary.essTail, EssTail(spans)));
    EXPECT_TRUE(same(summary.rhat, SplitRhat(spans)));
    EXPECT_TRUE(same(summary.mcseMean, McseMean(spans)));
    EXPECT_TRUE(same(summary.mcseMedian, McseQuantile(spans, 0.5)));
    for (const bool tables : {false, true, true}) {
        SCOPED_TRACE(tables ? "tables" : "no tables");
        UseFastPaths(tables);
        const ChainsFigures both = SummariseAndCompareChains(spans);
        EXPECT_EQ(Bits(both.summary, both.disagreement), plain);
        const ChainsFigures alone = SummariseAndCompareChains(spans, false);
        EXPECT_EQ(Bits(alone.summary, alone.disagreement), plain);
        EXPECT_EQ(Bits(SummariseChains(spans), MostDisagreeingChain(spans)), plain);
    }
}

// Test listings show the row's name, not its bytes.
void PrintTo(const SharedWorkCase& row, std::ostream* os)
{
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedWork, testing::ValuesIn(kSharedWorkCases),
                         [](const testing::TestParamInfo<SharedWorkCase>& row) {
                             return std::string(row.param.name);
                         });

// ---- Edge cases.

TEST(ChainDiagnostics, NoSpreadGivesNotANumber)
{
    const std::vector<double> flat(100, 2.5);
    EXPECT_TRUE(std::isnan(EssMean(flat)));
    EXPECT_TRUE(std::isnan(EssBulk(flat)));
    EXPECT_TRUE(std::isnan(SplitRhat(flat)));
    EXPECT_TRUE(std::isnan(McseQuantile(flat, 0.5)));
}

// A draw that is not finite, wherever it lies (the last of an odd count
// too), leaves the ESS of the mean without a figure; the same chains with a
// finite draw there have one.
TEST(ChainDiagnostics, NotFiniteDrawGivesNotANumber)
{
    const double bad[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    for (const std::size_t at : {std::size_t{0}, std::size_t{57}, std::size_t{100}}) {
        for (const double v : bad) {
            SCOPED_TRACE(std::to_string(at) + " " + std::to_string(v));
            std::vector<double> chain(101);
            for (std::size_t i = 0; i < chain.size(); ++i)
                chain[i] = std::sin(static_cast<double>(i));
            const std::vector<std::span<const double>> one{chain};
            EXPECT_FALSE(std::isnan(EssOfChains(one)));
            chain[at] = v;
            EXPECT_TRUE(std::isnan(EssOfChains(one)));
        }
    }
}

struct IntervalCase {
    const char* name;
    std::vector<double> sorted;
    double mass;
    Interval expected;
};

class ShortestIntervalTable : public testing::TestWithParam<IntervalCase> {};

TEST_P(ShortestIntervalTable, Picks)
{
    const IntervalCase& c = GetParam();
    const Interval got = ShortestInterval(c.sorted, c.mass);
    EXPECT_EQ(got.lower, c.expected.lower);
    EXPECT_EQ(got.upper, c.expected.upper);
}

const IntervalCase kIntervals[] = {
    // round(10 * 0.5) = 5 steps: [3, 6] is 3 wide, every other window wider.
    {"dense_middle", {0, 1, 3, 3.5, 4, 5, 5.5, 6, 9, 20}, 0.5, {3, 6}},
    // Equally narrow windows: the lowest wins.
    {"ties_take_the_lowest", {0, 1, 2, 3, 4}, 0.5, {0, 2}},
    {"one_draw", {7}, 0.95, {7, 7}},
    // round(4 * 0.95) = 4 steps would leave the array: n - 1 instead.
    {"steps_capped_at_n_minus_1", {0, 1, 2, 100}, 0.95, {0, 100}},
    {"outlier_left_out", {0, 1, 2, 100}, 0.5, {0, 2}},
};

// Test listings show the row's name, not its bytes.
void PrintTo(const IntervalCase& row, std::ostream* os)
{
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortestIntervalTable, testing::ValuesIn(kIntervals),
                         [](const testing::TestParamInfo<IntervalCase>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
