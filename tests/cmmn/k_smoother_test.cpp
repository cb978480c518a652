#include "cmmn/k_smoother.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using cmmn::k_smoother;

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
        EXPECT_NEAR(value, row.expected, 1e-15 * std::fabs(row.expected));
    }
}

TEST(k_smoother, JustInsideTheCutContributes)
{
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
    EXPECT_NEAR(forward, backward, 1e-13 * forward);
}

TEST(k_smoother, IntegratesToOneMinusTheCutTails)
{
    // 1 - 2 (1 - Phi(4)): the cut kernel is not rescaled.
    const double samples[] = {-1.0, 0.25, 2.0};
    const double sgm = 0.8;
    const double step = 0.001;
    double sum = 0;
    for (int k = -8000; k <= 8000; ++k)
        sum += k_smoother(k * step, samples, 3, sgm);
    EXPECT_NEAR(sum * step, 0.99993665751633, 2e-6);
}

}  // namespace
