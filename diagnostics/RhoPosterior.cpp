#include "diagnostics/RhoPosterior.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "cmmn/Elementary.h"

namespace Kestrane {

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

// Gauss-Legendre nodes on [-1, 1]: exact for polynomials up to degree 39.
constexpr int kNodes = 20;

struct GaussLegendre {
    std::array<double, kNodes> x{}, w{};
};

// The nodes as roots of P_20 by Newton's method from Chebyshev guesses.
GaussLegendre MakeGaussLegendre()
{
    GaussLegendre g;
    for (int i = 0; i < kNodes; ++i) {
        double x = cmmn::cos(std::numbers::pi * (i + 0.75) / (kNodes + 0.5));
        double dp = 0;
        for (int iteration = 0; iteration < 100; ++iteration) {
            double p0 = 1, p1 = x;
            for (int k = 2; k <= kNodes; ++k) {
                const double p2 = ((2.0 * k - 1) * x * p1 - (k - 1.0) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            dp = kNodes * (x * p1 - p0) / (x * x - 1);
            const double step = p1 / dp;
            x -= step;
            if (std::fabs(step) < 1e-16)
                break;
        }
        g.x[static_cast<std::size_t>(i)] = x;
        g.w[static_cast<std::size_t>(i)] = 2 / ((1 - x * x) * dp * dp);
    }
    return g;
}

const GaussLegendre& Nodes()
{
    static const GaussLegendre g = MakeGaussLegendre();
    return g;
}

// log ∫_0^{pi/2} cos(u)^m / (1 - a cos(u))^k du, the inner integral with
// u = pi/2 - psi, for m >= 0, k >= 1, |a| < 1. The integrand is taken
// relative to its value at u = 0, (1 - a)^-k, where it peaks for every
// m >= 1; its width there is about 1/sqrt(c), c = m + k a / (1 - a), so
// the range is cut into pieces that start at a quarter of that width and
// double up to pi/2, each integrated by Gauss-Legendre.
double LogInner(double m, double k, double a)
{
    const double reference = -k * cmmn::log1p(-a);
    const double b = a / (1 - a);
    const double c = m + k * b;
    const double width = c > 1 ? std::min(kHalfPi, 1 / std::sqrt(c)) : kHalfPi;
    const GaussLegendre& g = Nodes();
    double sum = 0;
    double from = 0;
    double to = width / 4;
    for (;;) {
        const double half = (to - from) / 2;
        const double mid = (to + from) / 2;
        // Each node's sine and two logarithms are those of the node alone,
        // taken for every node of the piece at once; the terms are added in
        // node order.
        std::array<double, kNodes> s, cosBelow, cosAbove;
        for (std::size_t i = 0; i < kNodes; ++i)
            s[i] = (mid + half * g.x[i]) / 2;
        cmmn::sin(s.data(), s.data(), kNodes);
        for (std::size_t i = 0; i < kNodes; ++i) {
            const double oneMinusCos = 2 * s[i] * s[i];
            cosBelow[i] = -oneMinusCos;
            cosAbove[i] = b * oneMinusCos;
        }
        cmmn::log1p(cosBelow.data(), cosBelow.data(), kNodes);
        cmmn::log1p(cosAbove.data(), cosAbove.data(), kNodes);
        for (std::size_t i = 0; i < kNodes; ++i) {
            const double rel = m * cosBelow[i] - k * cosAbove[i];
            sum += half * g.w[i] * cmmn::exp(rel);
        }
        if (to >= kHalfPi)
            break;
        from = to;
        to = std::min(kHalfPi, 2 * to);
    }
    return reference + cmmn::log(sum);
}

// log cosh(z) without overflow: |z| + log(1 + e^-2|z|) - log 2.
double LogCosh(double z)
{
    const double a = std::fabs(z);
    return a + cmmn::log1p(cmmn::exp(-2 * a)) - std::numbers::ln2;
}

// The log kernel at rho = tanh(z), with log(1 - rho^2) = -2 log cosh(z)
// so that it stays exact where rho rounds to +-1.
double LogKernelAtZ(long long n, double r, double z)
{
    const double nd = static_cast<double>(n);
    return (nd - 3) / 2 * (-2 * LogCosh(z)) + LogInner(nd - 3, nd - 2, cmmn::tanh(z) * r);
}

// Points of the z grid: an odd count, for Simpson's rule.
constexpr int kGrid = 4001;
// Half-width of the grid in units of 1/sqrt(n - 2), about the posterior's
// standard deviation on the z scale; the density at the edges is below
// e^-400 of its peak for every n.
constexpr double kHalfWidth = 40;
// Points of the drawing curve: every kCurveStep-th grid point.
constexpr int kCurveStep = 4;

}  // namespace

double LogRhoKernel(long long n, double r, double rho)
{
    return LogKernelAtZ(n, r, cmmn::atanh(rho));
}

RhoPosterior ExactRhoPosterior(long long n, double r)
{
    // On z = atanh(rho) the posterior is close to normal, centred near
    // atanh(r) with a standard deviation of about 1/sqrt(n - 3); the density
    // on z carries the Jacobian 1 - rho^2.
    const double nd = static_cast<double>(n);
    const double centre = cmmn::atanh(r);
    const double halfWidth = kHalfWidth / std::sqrt(nd - 2);
    const double step = 2 * halfWidth / (kGrid - 1);
    std::vector<double> z(kGrid), logKernel(kGrid), logOnZ(kGrid);
    double peak = -HUGE_VAL;
    for (int i = 0; i < kGrid; ++i) {
        const auto u = static_cast<std::size_t>(i);
        z[u] = centre - halfWidth + step * i;
        logKernel[u] = LogKernelAtZ(n, r, z[u]);
        logOnZ[u] = logKernel[u] - 2 * LogCosh(z[u]);
        peak = std::max(peak, logOnZ[u]);
    }
    std::vector<double> w(kGrid);
    double simpson = 0;
    double moment = 0;
    for (int i = 0; i < kGrid; ++i) {
        const auto u = static_cast<std::size_t>(i);
        w[u] = cmmn::exp(logOnZ[u] - peak);
        const double weight = (i == 0 || i == kGrid - 1) ? 1 : (i % 2 == 1 ? 4 : 2);
        simpson += weight * w[u];
        moment += weight * w[u] * cmmn::tanh(z[u]);
    }
    const double norm = simpson * step / 3;  // ∫ e^(log density - peak) dz

    RhoPosterior post;
    post.mean = moment / simpson;

    // The distribution function by the trapezoid rule, scaled to end at 1.
    std::vector<double> cdf(kGrid, 0.0);
    for (int i = 1; i < kGrid; ++i) {
        const auto u = static_cast<std::size_t>(i);
        cdf[u] = cdf[u - 1] + (w[u - 1] + w[u]) / 2;
    }
    const double total = cdf.back();
    for (double& c : cdf)
        c /= total;
    const auto zAt = [&](double p) {
        const auto upper = std::lower_bound(cdf.begin(), cdf.end(), p);
        if (upper == cdf.begin())
            return z.front();
        if (upper == cdf.end())
            return z.back();
        const auto i = static_cast<std::size_t>(upper - cdf.begin());
        const double t = (p - cdf[i - 1]) / (cdf[i] - cdf[i - 1]);
        return z[i - 1] + t * (z[i] - z[i - 1]);
    };
    post.median = cmmn::tanh(zAt(0.5));
    post.lower = cmmn::tanh(zAt(0.025));
    post.upper = cmmn::tanh(zAt(0.975));
    if (0 <= z.front()) {
        post.probPositive = 1;
    } else if (0 >= z.back()) {
        post.probPositive = 0;
    } else {
        const auto i = static_cast<std::size_t>(std::floor((0 - z.front()) / step));
        const double t = (0 - z[i]) / step;
        post.probPositive = 1 - (cdf[i] + t * (cdf[i + 1] - cdf[i]));
    }

    // The density on rho at 0: the kernel there over the normaliser, which
    // is the same integral on z as on rho.
    post.logDensityAtZero = LogKernelAtZ(n, r, 0) - peak - cmmn::log(norm);
    post.logBayesFactor10 = cmmn::log(0.5) - post.logDensityAtZero;

    for (int i = 0; i < kGrid; i += kCurveStep) {
        const auto u = static_cast<std::size_t>(i);
        post.rho.push_back(cmmn::tanh(z[u]));
        post.density.push_back(cmmn::exp(logKernel[u] - peak) / norm);
    }
    return post;
}

}  // namespace Kestrane
