#include "diagnostics/RhoPosterior.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "cmmn/Elementary.h"

namespace Kestrane {
namespace {

// log of the joint posterior of (sigma1, sigma2, rho) with the means
// integrated out, for data scaled to Sxx = Syy = n - 1 and Sxy = r (n - 1):
// (sigma1 sigma2)^-(n-1) (1 - rho^2)^-(n-1)/2 exp(-Q / 2).
double LogJoint(int n, double r, double s1, double s2, double rho)
{
    const double d = n - 1.0;
    const double q = d / (1 - rho * rho) * (1 / (s1 * s1) - 2 * rho * r / (s1 * s2) + 1 / (s2 * s2));
    return -d * std::log(s1 * s2) - d / 2 * std::log(1 - rho * rho) - q / 2;
}

// The marginal density of rho up to a constant, by integrating the joint
// over log sigma1 and log sigma2 on a plain grid: the direct way, with no
// use of the one-dimensional formula.
double LogMarginalByGrid(int n, double r, double rho)
{
    constexpr int kPoints = 500;
    constexpr double kFrom = -5, kTo = 5;
    const double h = (kTo - kFrom) / kPoints;
    std::vector<double> logs;
    double peak = -HUGE_VAL;
    for (int i = 0; i <= kPoints; ++i) {
        for (int j = 0; j <= kPoints; ++j) {
            const double t1 = kFrom + h * i, t2 = kFrom + h * j;
            const double v = LogJoint(n, r, std::exp(t1), std::exp(t2), rho) + t1 + t2;
            logs.push_back(v);
            peak = std::max(peak, v);
        }
    }
    double sum = 0;
    for (double v : logs)
        sum += std::exp(v - peak);
    return peak + std::log(sum * h * h);
}

TEST(RhoPosterior, KernelAgreesWithTheDirectTwoDimensionalIntegral)
{
    const struct {
        int n;
        double r;
    } cases[] = {{5, 0.3}, {8, -0.6}, {12, 0.85}, {30, 0.1}};
    const double rhos[] = {-0.7, -0.2, 0.0, 0.4, 0.8};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n = " << c.n << ", r = " << c.r);
        // Both up to a constant: compare differences against rho = 0.4.
        const double kernelRef = LogRhoKernel(c.n, c.r, 0.4);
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
    const struct {
        long long n;
        double r;
    } cases[] = {{3, 0.5}, {4, -0.9}, {10, 0.0}, {40, 0.62}, {200, -0.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n = " << c.n << ", r = " << c.r);
        constexpr int kPoints = 40000;
        std::vector<double> rho(kPoints + 1), logs(kPoints + 1);
        double peak = -HUGE_VAL;
        for (int i = 0; i <= kPoints; ++i) {
            rho[static_cast<std::size_t>(i)] = -1 + 2.0 * i / kPoints;
            const double inside = std::clamp(rho[static_cast<std::size_t>(i)], -1 + 1e-12, 1 - 1e-12);
            logs[static_cast<std::size_t>(i)] = LogRhoKernel(c.n, c.r, inside);
            peak = std::max(peak, logs[static_cast<std::size_t>(i)]);
        }
        std::vector<double> cdf(kPoints + 1, 0.0);
        double mean = 0;
        for (int i = 1; i <= kPoints; ++i) {
            const auto u = static_cast<std::size_t>(i);
            const double a = std::exp(logs[u - 1] - peak), b = std::exp(logs[u] - peak);
            cdf[u] = cdf[u - 1] + (a + b) / 2;
            mean += (a * rho[u - 1] + b * rho[u]) / 2;
        }
        mean /= cdf.back();
        const auto quantile = [&](double p) {
            for (std::size_t i = 1; i < cdf.size(); ++i)
                if (cdf[i] / cdf.back() >= p)
                    return rho[i];
            return 1.0;
        };
        const double atZero = cdf[kPoints / 2] / cdf.back();
        const double logDensityAtZero = logs[kPoints / 2] - peak - std::log(cdf.back() * 2.0 / kPoints);

        const RhoPosterior post = ExactRhoPosterior(c.n, c.r);
        EXPECT_NEAR(post.mean, mean, 1e-4);
        EXPECT_NEAR(post.median, quantile(0.5), 2e-4);
        EXPECT_NEAR(post.lower, quantile(0.025), 2e-4);
        EXPECT_NEAR(post.upper, quantile(0.975), 2e-4);
        EXPECT_NEAR(post.probPositive, 1 - atZero, 1e-4);
        EXPECT_NEAR(post.logDensityAtZero, logDensityAtZero, 1e-4);
        EXPECT_DOUBLE_EQ(post.logBayesFactor10, std::log(0.5) - post.logDensityAtZero);
    }
}

// With no correlation in the data the posterior is symmetric about zero.
TEST(RhoPosterior, IsSymmetricWithoutSampleCorrelation)
{
    for (long long n : {3LL, 7LL, 1000LL}) {
        SCOPED_TRACE(n);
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
        const double sd = 1 / std::sqrt(static_cast<double>(c.n));
        EXPECT_NEAR(std::atanh(post.median), std::atanh(c.r), 0.05 * sd);
        EXPECT_NEAR(std::atanh(post.upper) - std::atanh(post.lower), 2 * 1.959964 * sd, 0.02 * sd);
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
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << ", r " << c.r);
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
        ASSERT_EQ(plain.density.size(), fast.density.size());
        for (std::size_t i = 0; i < plain.density.size(); ++i) {
            ASSERT_EQ(bits(plain.density[i]), bits(fast.density[i])) << i;
            ASSERT_EQ(bits(plain.rho[i]), bits(fast.rho[i])) << i;
        }
    }
}

}  // namespace
}  // namespace Kestrane
