#include "diagnostics/PairedBayesFactor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "cmmn/Elementary.h"
#include "diagnostics/Distributions.h"

namespace Kestrane {

namespace {

// The trapezoid rule in u = log g over [kLowest, kHighest]: below e^-40
// the factor exp(-1/(2g)) is below e^(-10^17), above e^80 the integrand
// has fallen like 1/g to under e^-70 of its peak for any n up to 2^31.
constexpr double kLowest = -40;
constexpr double kHighest = 80;
constexpr double kStep = 1.0 / 64;

// log(e^a + e^b) without overflow; -inf for two -inf.
double LogSum(double a, double b)
{
    if (a < b)
        std::swap(a, b);
    if (b == -std::numeric_limits<double>::infinity())
        return a;
    return a + cmmn::log1p(cmmn::exp(b - a));
}

}  // namespace

double StudentCdf(double x, double nu)
{
    // P(|T| > |x|) = I_{nu / (nu + x^2)}(nu / 2, 1 / 2), half in each tail.
    const double tails = BetaCdf(nu / (nu + x * x), nu / 2, 0.5);
    return x < 0 ? tails / 2 : 1 - tails / 2;
}

PairedFactors PairedBayesFactors(long long n, double t, double scale)
{
    const double dn = static_cast<double>(n);
    const double nu = dn - 1;
    const double null = -(nu + 1) / 2 * cmmn::log1p(t * t / nu);
    const double logRoot2Pi = 0.5 * cmmn::log(2 * 3.14159265358979323846);
    const double r2 = scale * scale;
    const int steps = static_cast<int>((kHighest - kLowest) / kStep);
    std::vector<double> logs(static_cast<std::size_t>(steps) + 1), plus(logs.size()), minus(logs.size());
    for (int i = 0; i <= steps; ++i) {
        const double u = kLowest + kStep * i;
        const double g = cmmn::exp(u);
        const double spread = 1 + dn * g * r2;
        // The integrand times dg / du = g.
        const double log = -0.5 * cmmn::log(spread) - (nu + 1) / 2 * cmmn::log1p(t * t / (spread * nu)) -
                           logRoot2Pi - 1.5 * u - 1 / (2 * g) + u - null;
        const double k = 1 / (g * r2);
        const double x = dn * t / std::sqrt((dn + k) * nu + k * t * t);
        const auto i_ = static_cast<std::size_t>(i);
        logs[i_] = log;
        plus[i_] = log + cmmn::log(2 * StudentCdf(x, dn));
        minus[i_] = log + cmmn::log(2 * StudentCdf(-x, dn));
    }
    // The ends weigh half, as the rule has it.
    const auto integral = [](const std::vector<double>& v) {
        double sum = -std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < v.size(); ++i)
            sum = LogSum(sum, v[i] + (i == 0 || i + 1 == v.size() ? cmmn::log(0.5) : 0.0));
        return sum + cmmn::log(kStep);
    };
    return {integral(logs), integral(plus), integral(minus)};
}

}  // namespace Kestrane
