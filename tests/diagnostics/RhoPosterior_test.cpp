/*
 * Checks the exact posterior of a correlation rho, and the Bayes factors drawn from it, against
 * calculations that take other routes. The kernel is first compared with a two-dimensional
 * integral; a plain trapezoid over that same kernel then checks the summaries, so the second test
 * leans on the first. A table of high-precision figures tests accuracy, and its rows of width 1
 * also serve to compare an explicit unit width with the default prior. Symmetry and the
 * large-sample limit cover properties that need no table. The last test sets a shared switch for
 * the elementary functions and leaves it on.
 */
#include "diagnostics/RhoPosterior.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cmmn/Elementary.h"

namespace Kestrane {
namespace {

// log of the joint posterior of (sigma1, sigma2, rho) with the means
// integrated out, for data scaled to Sxx = Syy = n - 1 and Sxy = r (n - 1):
// (sigma1 sigma2)^-(n-1) (1 - rho^2)^-(n-1)/2 exp(-Q / 2).
double LogJoint(int n, double r, double s1, double s2, double rho)
{
    // The data enter through n and r alone, because both sums of squares are scaled to n - 1. That
    // puts the likely sigmas near 1, which the fixed grid of the caller relies on.
    const double d = n - 1.0;
    // The quadratic form Q: the scaled sums of squares and products against the inverse covariance
    // matrix. At s1 = s2 = 1 and rho = 0 it is 2 (n - 1). It needs rho strictly inside -1 to 1 and
    // positive sigmas.
    const double q = d / (1 - rho * rho) * (1 / (s1 * s1) - 2 * rho * r / (s1 * s2) + 1 / (s2 * s2));
    return -d * std::log(s1 * s2) - d / 2 * std::log(1 - rho * rho) - q / 2;
}

// The marginal density of rho up to a constant, by integrating the joint
// over log sigma1 and log sigma2 on a plain grid: the direct way, with no
// use of the one-dimensional formula.
double LogMarginalByGrid(int n, double r, double rho)
{
    constexpr int kPoints = 500;
    // The sigmas run from about 0.0067 to 148 in steps of 0.02 on the log scale. For large sigma
    // the integrand falls at least as exp(-3t) at n = 5, the smallest n used here, so about e^-15
    // is left at the upper end; at the lower end exp(-Q / 2) removes it. A smaller n would need a
    // wider range.
    constexpr double kFrom = -5, kTo = 5;
    const double h = (kTo - kFrom) / kPoints;
    std::vector<double> logs;
    // Minus infinity, so that the first value becomes the peak whatever its sign.
    double peak = -HUGE_VAL;
    for (int i = 0; i <= kPoints; ++i) {
        for (int j = 0; j <= kPoints; ++j) {
            const double t1 = kFrom + h * i, t2 = kFrom + h * j;
            // Moving from sigma to t = log sigma brings the factor sigma1 sigma2, whose logarithm
            // is t1 + t2. Without it the marginal would have a different shape in rho, not just a
            // different constant.
            const double v = LogJoint(n, r, std::exp(t1), std::exp(t2), rho) + t1 + t2;
            logs.push_back(v);
            peak = std::max(peak, v);
        }
    }
    // The values are summed relative to the peak, so the largest term is exp(0) = 1 and the sum
    // can't overflow or underflow to 0. This is why they are stored first: the peak is known after
    // the last point.
    double sum = 0;
    for (double v : logs)
        sum += std::exp(v - peak);
    // Puts the peak back and multiplies by the area of a grid cell. Edge points get full weight,
    // as the integrand is negligible there.
    return peak + std::log(sum * h * h);
}

TEST(RhoPosterior, KernelAgreesWithTheDirectTwoDimensionalIntegral)
{
    const struct {
        int n;
        double r;
    } cases[] = {{5, 0.3}, {8, -0.6}, {12, 0.85}, {30, 0.1}};
    // The value 0.4 is also the reference point and compares 0 with 0; the other four carry the
    // check. Both signs are present because r enters through the product rho r.
    const double rhos[] = {-0.7, -0.2, 0.0, 0.4, 0.8};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n = " << c.n << ", r = " << c.r);
        // Both up to a constant: compare differences against rho = 0.4.
        const double kernelRef = LogRhoKernel(c.n, c.r, 0.4);
        // One reference for each case is enough, since the unknown constants depend on n and r but
        // not on rho.
        const double gridRef = LogMarginalByGrid(c.n, c.r, 0.4);
        for (double rho : rhos) {
            SCOPED_TRACE(rho);
            EXPECT_NEAR(LogRhoKernel(c.n, c.r, rho) - kernelRef, LogMarginalByGrid(c.n, c.r, rho) - gridRef,
                        1e-5);
        }
    }
}

// The summaries against a plain trapezoid over rho itself, which needs a
// fine grid but no change of variable.
TEST(RhoPosterior, SummariesAgreeWithAPlainIntegralOverRho)
{
    // Starts at n = 3, where the posterior is broadest and the ends of the range still carry
    // weight.
    const struct {
        long long n;
        double r;
    } cases[] = {{3, 0.5}, {4, -0.9}, {10, 0.0}, {40, 0.62}, {200, -0.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n = " << c.n << ", r = " << c.r);
        // An even number of steps puts rho = 0 exactly on index 20000, which the values at zero
        // below rely on. One step is 5e-5, a quarter of the tolerance of the quantiles.
        constexpr int kPoints = 40000;
        std::vector<double> rho(kPoints + 1), logs(kPoints + 1);
        double peak = -HUGE_VAL;
        for (int i = 0; i <= kPoints; ++i) {
            rho[static_cast<std::size_t>(i)] = -1 + 2.0 * i / kPoints;
            // Keeps the kernel off rho = -1 and 1, where 1 - rho^2 is 0. The stored rho stays at
            // the true end, so the weights of the trapezoid don't change.
            const double inside = std::clamp(rho[static_cast<std::size_t>(i)], -1 + 1e-12, 1 - 1e-12);
            logs[static_cast<std::size_t>(i)] = LogRhoKernel(c.n, c.r, inside);
            peak = std::max(peak, logs[static_cast<std::size_t>(i)]);
        }
        std::vector<double> cdf(kPoints + 1, 0.0);
        double mean = 0;
        for (int i = 1; i <= kPoints; ++i) {
            const auto u = static_cast<std::size_t>(i);
            const double a = std::exp(logs[u - 1] - peak), b = std::exp(logs[u] - peak);
            // Areas are in units of one step. The width 2 / kPoints cancels in the quantiles and
            // the mean, but must be restored for a density.
            cdf[u] = cdf[u - 1] + (a + b) / 2;
            mean += (a * rho[u - 1] + b * rho[u]) / 2;
        }
        mean /= cdf.back();
        // Returns the first grid point whose share reaches p, so it may lie up to one step, 5e-5,
        // above the true quantile. The last share is exactly 1, so the loop finds a point for each
        // p used here.
        const auto quantile = [&](double p) {
            for (std::size_t i = 1; i < cdf.size(); ++i)
                if (cdf[i] / cdf.back() >= p)
                    return rho[i];
            return 1.0;
        };
        const double atZero = cdf[kPoints / 2] / cdf.back();
        // The normalised density at rho = 0: the kernel relative to its peak, divided by the total
        // area with the step width back in.
        const double logDensityAtZero = logs[kPoints / 2] - peak - std::log(cdf.back() * 2.0 / kPoints);

        const RhoPosterior post = ExactRhoPosterior(c.n, c.r);
        EXPECT_NEAR(post.mean, mean, 1e-4);
        EXPECT_NEAR(post.median, quantile(0.5), 2e-4);
        EXPECT_NEAR(post.lower, quantile(0.025), 2e-4);
        EXPECT_NEAR(post.upper, quantile(0.975), 2e-4);
        EXPECT_NEAR(post.probPositive, 1 - atZero, 1e-4);
        EXPECT_NEAR(post.logDensityAtZero, logDensityAtZero, 1e-4);
        // The Savage-Dickey ratio: BF10 is the prior density at 0 over the posterior density at 0,
        // and the uniform prior has density 1/2. A posterior density of 0.25 at zero would give
        // BF10 = 2.
        EXPECT_DOUBLE_EQ(post.logBayesFactor10, std::log(0.5) - post.logDensityAtZero);
    }
}

// Reference figures of tests/diagnostics/make-rho-reference.py (mpmath at
// 20 digits, a double integral by tanh-sinh quadrature): for n pairs of
// correlation r under the stretched beta prior of width K, the mean, the
// 2.5%, 50% and 97.5% quantiles, log P(rho > 0), log P(rho < 0), and the
// logarithms of BF10, BF+0 and BF-0.
struct ReferenceCase {
    long long n;
    double r, width;
    // The rows fill these fields by position and all are doubles, so reordering them would shift
    // the figures without a compile error.
    struct {
        double mean, lower, median, upper, logAbove, logBelow, logBf10, logBfPlus0, logBfMinus0;
    } ref;
};

// The columns can be checked against each other. In the first row exp(-0.8813) + exp(-0.5348) =
// 0.4142 + 0.5858 = 1, and log BF+0 is log BF10 + log 2 + log P(rho > 0) = 0.0541 + 0.6931 -
// 0.8813 = -0.1340. A new row should pass both sums.
const ReferenceCase kReferenceCases[] = {
    {3LL,
     -0.8,
     1.0 / 3,
     {-0.082057951234341528, -0.76506162467966116, -0.094771705808433833, 0.66563879129305034,
      -0.88130866283689983, -0.53484590761358106, 0.054149533050827375, -0.13401194922612715,
      0.21245080599719162}},
    {3LL,
     0.5,
     1.0,
     {0.11319641286446916, -0.93248536279320006, 0.16973236214908894, 0.96563796201576962,
      -0.53899650073268701, -0.87546873735389994, 0.046117597181290483, 0.20026827700854879,
      -0.13620395961266414}},
    {3LL,
     0.5,
     2.0,
     {0.1706552050429569, -0.9940168663492806, 0.33400741568151744, 0.99850088139242445, -0.49928288231827643,
      -0.93385857056761856, 0.070628073820666487, 0.26449237206233536, -0.17008331618700677}},
    {5LL,
     -0.97,
     1.0,
     {-0.78457407093130341, -0.9920438717149557, -0.89086837014912241, 0.055887601200789654,
      -3.5243718596656987, -0.029913287504190219, 1.7646598260541398, -1.0665648530516136,
      2.4278937191098949}},
    {5LL,
     0.62,
     1.0 / 3,
     {0.19432901168548964, -0.50008657593337321, 0.21883797131069278, 0.7618490405722947,
      -0.32930629953546765, -1.2709057424337177, 0.06735704473165422, 0.43119792575613188,
      -0.51040151714211816}},
    {5LL,
     0.62,
     0.5,
     {0.25231954975036061, -0.54619992897703916, 0.29443598296677053, 0.8406683727653859,
      -0.28788911702999771, -1.3856734844657949, 0.069613827068550422, 0.47487189059849803,
      -0.62291247683729915}},
    {5LL,
     0.62,
     2.0,
     {0.43341751749528551, -0.64869411598395156, 0.55084322073412313, 0.96429018865336546,
      -0.18995199526364784, -1.7544569379835404, -0.15273666693516813, 0.35045851836112934,
      -1.2140464243587633}},
    {12LL,
     0.35,
     1.0 / 3,
     {0.21449690940297172, -0.29158023069839727, 0.22853024742584154, 0.64410194715562483,
      -0.21342791292997874, -1.6492728460088219, -0.077928296698690963, 0.4017909709312756,
      -1.0340539621475676}},
    {12LL,
     0.35,
     0.5,
     {0.2442856625523943, -0.29673012711485816, 0.26238506773671495, 0.68718363293696886,
      -0.19265351636690325, -1.7416427176195462, -0.16746207436409631, 0.33303158982894575,
      -1.2159576114236972}},
    {12LL,
     0.35,
     1.0,
     {0.28295470379553093, -0.3000718592413699, 0.30693329327219301, 0.73670429275832393,
      -0.16901210086512653, -1.8611010854020408, -0.40680162544278751, 0.11733345425203126,
      -1.574755530284883}},
    {12LL,
     0.35,
     2.0,
     {0.30684213570200278, -0.30040185973078251, 0.33473656795764273, 0.76407397532051771,
      -0.15595296143333219, -1.9351641439130749, -0.75839831089871121, -0.22120409177209809,
      -2.0004152742518408}},
    {40LL,
     -0.55,
     1.0 / 3,
     {-0.48783072729308761, -0.6926269256887017, -0.49686953826374437, -0.23206522472654484,
      -8.0262586232903974, -0.00032682188920295407, 4.8731992683776281, -2.459912174352824,
      5.5660196270483704}},
    {40LL,
     -0.55,
     0.5,
     {-0.50594549087310084, -0.70835580691549519, -0.51541178106214145, -0.25013063801565888,
      -8.3371074809456287, -0.00023949267239740322, 4.964505853984614, -2.6794544464010694,
      5.6574135418721619}},
    {40LL,
     -0.55,
     1.0,
     {-0.52496464108990081, -0.72446442249885304, -0.5348525337335275, -0.26965033671437706,
      -8.6748403848751532, -0.00017084480892396265, 4.900429469722563, -3.0812637345926448,
      5.5934058054735844}},
    {40LL,
     -0.55,
     2.0,
     {-0.53481688416873936, -0.73265079722975435, -0.54491090748691666, -0.27998656190503256,
      -8.8547512796837685, -0.00014271228829666575, 4.6306067094359069, -3.5309973896879163,
      5.3236111777075555}},
    {200LL,
     0.12,
     1.0 / 3,
     {0.11622824554644326, -0.020644055547628784, 0.11679334305726406, 0.24989799735598334,
      -0.048893754449866323, -3.042452882428156, -0.40725037722264974, 0.23700304888742925,
      -2.7565560790908604}},
    {200LL,
     0.12,
     0.5,
     {0.11736374655636962, -0.02016118562620725, 0.11793978790688589, 0.25162419040900495,
      -0.048038515081620808, -3.0596752975570087, -0.61162715879126451, 0.033481506687059989,
      -2.9781552757883279}},
    {200LL,
     0.12,
     1.0,
     {0.11852133856355345, -0.019665208771583652, 0.11910863901570931, 0.253379676482428,
      -0.047183308250731307, -3.0772139825134153, -0.99800150500929441, -0.35203763270008041,
      -3.3820683069627644}},
    {200LL,
     0.12,
     2.0,
     {0.11910861820941284, -0.019412166640538465, 0.11970167016136639, 0.25426864379887933,
      -0.046755753111516258, -3.0861047603063249, -1.4399144700294475, -0.79352304258101842,
      -3.8328720497758271}},
    {200LL,
     0.35,
     1.0,
     {0.34614780135174206, 0.21975694419680948, 0.34768065451518813, 0.46384667941147617,
      -2.1543611964393385e-7, -15.350601507630727, 10.388098162268387, 11.081245127392213,
      -4.2693561648023943}},
    {1000LL,
     0.21,
     1.0,
     {0.20949804407221935, 0.14967506961497102, 0.20969856546035669, 0.26818206506659283,
      -1.0371696435181564e-11, -25.291940516242379, 19.233535433554903, 19.926682614104477,
      -5.3652579021275301}},
    {100000LL,
     0.004,
     1.0,
     {0.0039999000016499037, -0.0021980517773820188, 0.0039999400004099686, 0.010197624472315551,
      -0.10865014299982911, -2.273455507108294, -4.7306894796581216, -4.1461924420980054,
      -6.3109978062064704}},
    {10000000LL,
     -0.9,
     1.0,
     {-0.89999995724997926, -0.90011766978707448, -0.89999997434998986, -0.89988214753492875,
      -8303661.5852716944, 0.0, 8303644.8793896051, -16.012734908772231, 8303645.5725367856}},
    {10000000LL,
     0.0005,
     1.0,
     {0.00049999987500003187, -0.00011979513139046449, 0.00049999992500001187, 0.001119794597244776,
      -0.058607534524393358, -2.8660526680586244, -6.5832567415844139, -5.948717095548862,
      -8.756162229083093}},
};

std::string Describe(const ReferenceCase& c)
{
    return "n = " + std::to_string(c.n) + ", r = " + std::to_string(c.r) + ", K = " + std::to_string(c.width);
}

// Quantiles and the mean to 1e-7 relative, probabilities and Bayes factors
// to 1e-6 relative however small (their logarithms to 1e-6 absolute), for n
// from 3 to 10^7 and priors of width 1/3 to 2.
TEST(RhoPosterior, FiguresAgreeWithAnIndependentHighPrecisionIntegral)
{
    for (const ReferenceCase& c : kReferenceCases) {
        SCOPED_TRACE(Describe(c));
        const RhoPosterior post = ExactRhoPosterior(c.n, c.r, {c.width, true});
        // The tolerance shrinks with the reference, so a mean or quantile of exactly 0 would
        // demand an exact match. No row has one; cases with r = 0 are tested apart with absolute
        // bounds.
        const auto near = [](double v, double ref) { EXPECT_NEAR(v, ref, 1e-7 * std::fabs(ref)); };
        near(post.mean, c.ref.mean);
        near(post.lower, c.ref.lower);
        near(post.median, c.ref.median);
        near(post.upper, c.ref.upper);
        // Logarithms keep tails that a double can't hold: for ten million pairs at r = -0.9 the
        // figure is about -8.3 million. An absolute error of 1e-6 here is a relative one of 1e-6
        // in the probability.
        EXPECT_NEAR(post.logProbPositive, c.ref.logAbove, 1e-6);
        EXPECT_NEAR(post.logProbNegative, c.ref.logBelow, 1e-6);
        // In that same row exp gives 0 on the reference side and the tolerance becomes 0 too, so
        // the probability must come out as exactly 0.
        EXPECT_NEAR(post.probPositive, std::exp(c.ref.logAbove), 1e-6 * std::exp(c.ref.logAbove));
        EXPECT_NEAR(post.logBayesFactor10, c.ref.logBf10, 1e-6);
        EXPECT_NEAR(post.logBayesFactorPlus0, c.ref.logBfPlus0, 1e-6);
        EXPECT_NEAR(post.logBayesFactorMinus0, c.ref.logBfMinus0, 1e-6);

        // The calls that return Bayes factors without the summaries must meet the same references
        // as the full posterior.
        const RhoBayesFactors bf = ExactRhoBayesFactors(c.n, c.r, {c.width, true});
        EXPECT_NEAR(bf.log10, c.ref.logBf10, 1e-6);
        EXPECT_NEAR(bf.logPlus0, c.ref.logBfPlus0, 1e-6);
        EXPECT_NEAR(bf.logMinus0, c.ref.logBfMinus0, 1e-6);
        EXPECT_NEAR(ExactRhoLogBayesFactor10(c.n, c.r, {c.width, true}), c.ref.logBf10, 1e-6);
    }
}

// beta:1 is the uniform prior: every figure of the default bit for bit,
// the Bayes factor from the same Simpson sum, the curve the same.
TEST(RhoPosterior, UnitWidthIsTheDefaultBitForBit)
{
    for (const ReferenceCase& c : kReferenceCases) {
        if (c.width != 1)
            continue;
        SCOPED_TRACE(Describe(c));
        const RhoPosterior a = ExactRhoPosterior(c.n, c.r), b = ExactRhoPosterior(c.n, c.r, {1, true});
        // Pointers to members let one loop cover the scalar figures. Comparing bytes is stricter
        // than ==, which takes 0 and -0 as equal.
        for (auto field :
             {&RhoPosterior::mean, &RhoPosterior::median, &RhoPosterior::lower, &RhoPosterior::upper,
              &RhoPosterior::logProbPositive, &RhoPosterior::logDensityAtZero,
              &RhoPosterior::logBayesFactor10, &RhoPosterior::logBayesFactorPlus0})
            EXPECT_EQ(std::memcmp(&(a.*field), &(b.*field), sizeof(double)), 0);
        EXPECT_EQ(a.density, b.density);
        EXPECT_EQ(a.rho, b.rho);
    }
}

// The prior's density is a density, symmetric about zero, and for width 1
// the uniform one; by a plain midpoint sum over rho.
TEST(RhoPosterior, PriorDensityIntegratesToOne)
{
    for (double width : {0.05, 1.0 / 3, 0.5, 1.0, 2.0}) {
        SCOPED_TRACE(width);
        const cmmn::RhoPrior prior{width, true};
        constexpr int kPoints = 2000000;
        double sum = 0;
        // Midpoints lie half a step inside the range, so the sum doesn't touch rho = -1 or 1,
        // where the density for width 2 is infinite.
        for (int i = 0; i < kPoints; ++i)
            sum += std::exp(cmmn::LogRhoPriorDensity(prior, -1 + (i + 0.5) * 2.0 / kPoints));
        // The midpoint sum misses part of an integrable peak at +-1 (width 2).
        EXPECT_NEAR(sum * 2.0 / kPoints, 1, width > 1 ? 2e-3 : 1e-6);
        EXPECT_EQ(cmmn::LogRhoPriorDensity(prior, 0.3), cmmn::LogRhoPriorDensity(prior, -0.3));
    }
    // A default prior is the uniform one: density 1/2 over a range of length 2.
    EXPECT_EQ(cmmn::LogRhoPriorDensity({}, 0.9), std::log(0.5));
}

// With no correlation in the data the posterior is symmetric about zero.
TEST(RhoPosterior, IsSymmetricWithoutSampleCorrelation)
{
    for (long long n : {3LL, 7LL, 1000LL}) {
        SCOPED_TRACE(n);
        // In the joint density r appears just in the product rho r. At r = 0 what remains depends
        // on rho^2, so rho and -rho are equally likely for any n.
        const RhoPosterior post = ExactRhoPosterior(n, 0.0);
        EXPECT_NEAR(post.mean, 0, 1e-9);
        EXPECT_NEAR(post.median, 0, 1e-9);
        EXPECT_NEAR(post.lower, -post.upper, 1e-9);
        EXPECT_NEAR(post.probPositive, 0.5, 1e-9);
        // No evidence for a correlation: the Bayes factor is below one.
        EXPECT_LT(post.logBayesFactor10, 0);
    }
}

// For many pairs the posterior is nearly normal on Fisher's z, centred at
// atanh(r) with variance about 1/n; nothing overflows at ten million.
TEST(RhoPosterior, LargeSamplesApproachFishersNormalApproximation)
{
    const struct {
        long long n;
        double r;
    } cases[] = {{10000, 0.5}, {1000000, -0.25}, {10000000, 0.9}, {10000000, 0.0005}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n = " << c.n << ", r = " << c.r);
        const RhoPosterior post = ExactRhoPosterior(c.n, c.r);
        // The bounds below scale with this. It is 0.01 for n = 10000 and about 0.0003 for ten
        // million pairs, so one fixed tolerance would be too loose or too tight.
        const double sd = 1 / std::sqrt(static_cast<double>(c.n));
        EXPECT_NEAR(std::atanh(post.median), std::atanh(c.r), 0.05 * sd);
        // A central 95% interval of a normal spans 1.959964 standard deviations either side, about
        // 0.0392 on the z scale for n = 10000. The width is compared after atanh because on rho
        // itself the interval is lopsided when r is far from 0.
        EXPECT_NEAR(std::atanh(post.upper) - std::atanh(post.lower), 2 * 1.959964 * sd, 0.02 * sd);
        // Working in logarithms matters here: exp overflows a double beyond about 709, and at r =
        // 0.9 with ten million pairs the logarithm is in the millions.
        EXPECT_TRUE(std::isfinite(post.logBayesFactor10));
        EXPECT_GE(post.probPositive, 0);
        EXPECT_LE(post.probPositive, 1);
    }
    // A strong correlation in ten million pairs: overwhelming evidence.
    EXPECT_GT(ExactRhoPosterior(10000000, 0.9).logBayesFactor10, 1e6);
}

// The quadrature's sines and logarithms taken many nodes at a time give
// every figure and every point of the curve of the plain path, one node at
// a time, bit for bit.
TEST(RhoPosterior, IsTheSameWithTheElementaryFunctionsOneArgumentAtATime)
{
    const struct {
        long long n;
        double r;
    } cases[] = {{3, 0.5}, {4, -0.99}, {30, 0.3}, {40, 0.76}, {200, -0.05}, {1000, 0.999}, {10000000, 0}};
    // Comparing the bits also tells 0 from -0 and lets a NaN match an identical one.
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << ", r " << c.r);
        // The switch outlasts the call, so it has to be set anew before each of the two
        // computations. If both ran under one setting the comparison would prove nothing.
        cmmn::UseVectorElementary(false);
        const RhoPosterior plain = ExactRhoPosterior(c.n, c.r);
        cmmn::UseVectorElementary(true);
        const RhoPosterior fast = ExactRhoPosterior(c.n, c.r);
        for (const auto& [a, b] : {std::pair{plain.mean, fast.mean},
                                   {plain.median, fast.median},
                                   {plain.lower, fast.lower},
                                   {plain.upper, fast.upper},
                                   {plain.probPositive, fast.probPositive},
                                   {plain.logDensityAtZero, fast.logDensityAtZero},
                                   {plain.logBayesFactor10, fast.logBayesFactor10}})
            EXPECT_EQ(bits(a), bits(b));
        // Stops the test on unequal sizes, since the loop below uses one length to index both
        // curves.
        ASSERT_EQ(plain.density.size(), fast.density.size());
        for (std::size_t i = 0; i < plain.density.size(); ++i) {
            // An assertion rather than an expectation: the first differing point ends the test and
            // prints its index, instead of a failure for each point of the curve.
            ASSERT_EQ(bits(plain.density[i]), bits(fast.density[i])) << i;
            ASSERT_EQ(bits(plain.rho[i]), bits(fast.rho[i])) << i;
        }
    }
}

}  // namespace
}  // namespace Kestrane
