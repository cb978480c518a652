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

// A piece of the z axis integrated by Gauss-Legendre: its ends, the largest
// log density at its nodes (ref), and its mass and first moment of tanh(z)
// relative to e^ref, so that no piece underflows however far in the tail.
struct Panel {
    double from, to, ref, mass, moment;
};

// log of e^a + e^b without overflow; -inf stays -inf.
double LogAddExp(double a, double b)
{
    if (a < b)
        std::swap(a, b);
    if (b == -HUGE_VAL)
        return a;
    return a + cmmn::log1p(cmmn::exp(b - a));
}

// The log density of z = atanh(rho) up to a constant: the kernel, the
// Jacobian 1 - rho^2 and the prior's (1 - rho^2)^(1/K - 1).
struct LogDensityOnZ {
    long long n;
    double r;
    double exponent;  // 1/K - 1
    double operator()(double z) const
    {
        const double logW = -2 * LogCosh(z);  // log(1 - rho^2)
        return LogKernelAtZ(n, r, z) + (exponent + 1) * logW;
    }
};

Panel Integrate(const LogDensityOnZ& logF, double a, double b)
{
    const double from = std::min(a, b), to = std::max(a, b);
    const GaussLegendre& g = Nodes();
    const double half = (to - from) / 2, mid = (to + from) / 2;
    std::array<double, kNodes> x{}, lf{};
    double ref = -HUGE_VAL;
    for (std::size_t i = 0; i < kNodes; ++i) {
        x[i] = mid + half * g.x[i];
        lf[i] = logF(x[i]);
        ref = std::max(ref, lf[i]);
    }
    Panel p{from, to, ref, 0, 0};
    if (!std::isfinite(ref))
        return p;
    for (std::size_t i = 0; i < kNodes; ++i) {
        const double w = half * g.w[i] * cmmn::exp(lf[i] - ref);
        p.mass += w;
        p.moment += w * cmmn::tanh(x[i]);
    }
    return p;
}

// A panel's log density may change by at most this much from end to end,
// so that 20 Gauss-Legendre nodes integrate it to rounding; a walk ends
// where the density has fallen this far below the highest it has met.
constexpr double kMaxDrop = 4;
constexpr double kCut = 60;
constexpr int kMaxPanels = 100000;

// Panels from `from` in direction dir (+1 or -1) towards `bound` (+-inf for
// none), the first `width` wide; each doubles while the density changes
// little across it and halves while it changes more than kMaxDrop. Ends at
// the bound, or once the density falls kCut below its highest so far.
void Walk(const LogDensityOnZ& logF, double from, int dir, double bound, double width,
          std::vector<Panel>& panels)
{
    double a = from, fa = logF(a);
    double highest = fa;
    double w = width;
    for (int count = 0; count < kMaxPanels && a != bound; ++count) {
        double b = a + dir * w;
        if ((dir > 0 && b > bound) || (dir < 0 && b < bound))
            b = bound;
        const double fb = logF(b);
        const bool tooSteep = !(std::fabs(fb - fa) <= kMaxDrop);
        if (tooSteep && std::isfinite(fa) && w > std::fabs(a) * 1e-15 && w > 1e-300) {
            w /= 2;
            continue;
        }
        const Panel p = Integrate(logF, a, b);
        panels.push_back(p);
        highest = std::max({highest, fb, p.ref});
        if (!(fb > highest - kCut) && !(fb > fa))
            break;
        if (std::fabs(fb - fa) < kMaxDrop / 4)
            w *= 2;
        a = b;
        fa = fb;
    }
}

// The log of the total mass of panels, and the mass of each relative to it.
double LogMass(const std::vector<Panel>& panels)
{
    double total = -HUGE_VAL;
    for (const Panel& p : panels)
        if (p.mass > 0)
            total = LogAddExp(total, p.ref + cmmn::log(p.mass));
    return total;
}

// The mode of the density on z, near enough to split the axis there: a few
// Newton steps of central differences from Fisher's guess shrunk by the
// prior, each at most 4 scales long.
double ModeOnZ(const LogDensityOnZ& logF, double guess, double scale)
{
    double z = guess;
    const double h = scale * 1e-3;
    for (int step = 0; step < 8; ++step) {
        const double f0 = logF(z), fm = logF(z - h), fp = logF(z + h);
        const double slope = (fp - fm) / (2 * h);
        const double curve = (fp - 2 * f0 + fm) / (h * h);
        double move = curve < 0 ? -slope / curve : (slope > 0 ? scale : -scale);
        if (!std::isfinite(move))
            break;
        move = std::clamp(move, -4 * scale, 4 * scale);
        z += move;
        if (std::fabs(move) < scale * 1e-3)
            break;
    }
    return z;
}

// The two sides of rho = 0 as panels in ascending z, with the log of each
// side's mass (relative to the same constant as LogDensityOnZ).
struct Sides {
    std::vector<Panel> panels;
    double logBelow = -HUGE_VAL, logAbove = -HUGE_VAL;
    double mode = 0;
};

Sides IntegrateSides(const LogDensityOnZ& logF, long long n, double r, double exponent)
{
    // The prior's (1 - rho^2)^(1/K - 1) acts as 2 (1/K - 1) further pairs.
    const double nd = static_cast<double>(n);
    const double effective = std::max(nd - 2 + 2 * exponent, 1.0);
    const double scale = 1 / std::sqrt(effective);
    Sides s;
    s.mode = ModeOnZ(logF, cmmn::atanh(r) * std::max(nd - 2, 1.0) / effective, scale);
    std::vector<Panel> below, above;
    const double start = scale / 2;
    if (s.mode > 0) {
        Walk(logF, s.mode, +1, HUGE_VAL, start, above);
        Walk(logF, s.mode, -1, 0, start, above);
        Walk(logF, 0, -1, -HUGE_VAL, start, below);
    } else if (s.mode < 0) {
        Walk(logF, s.mode, -1, -HUGE_VAL, start, below);
        Walk(logF, s.mode, +1, 0, start, below);
        Walk(logF, 0, +1, HUGE_VAL, start, above);
    } else {
        Walk(logF, 0, -1, -HUGE_VAL, start, below);
        Walk(logF, 0, +1, HUGE_VAL, start, above);
    }
    s.logBelow = LogMass(below);
    s.logAbove = LogMass(above);
    s.panels = std::move(below);
    s.panels.insert(s.panels.end(), above.begin(), above.end());
    std::sort(s.panels.begin(), s.panels.end(),
              [](const Panel& a, const Panel& b) { return a.from < b.from; });
    return s;
}

// The z at which the distribution function reaches p, panels ascending and
// logTotal their whole mass: the panel where the running mass passes p,
// then Newton's method on the integral from its start, each step's
// integral by Gauss-Legendre on [from, z].
double QuantileOnZ(const LogDensityOnZ& logF, const std::vector<Panel>& panels, double logTotal, double p)
{
    double below = 0;
    for (const Panel& panel : panels) {
        const double mass = panel.mass * cmmn::exp(panel.ref - logTotal);
        if (below + mass < p) {
            below += mass;
            continue;
        }
        const double target = p - below;
        double z = panel.from + (panel.to - panel.from) * (mass > 0 ? target / mass : 0.5);
        const auto massTo = [&](double to) {
            const Panel part = Integrate(logF, panel.from, to);
            return part.mass * cmmn::exp(part.ref - logTotal);
        };
        for (int step = 0; step < 30; ++step) {
            const double density = cmmn::exp(logF(z) - logTotal);
            const double move = (massTo(z) - target) / density;
            if (!std::isfinite(move))
                break;
            const double next = std::clamp(z - move, panel.from, panel.to);
            const bool settled = std::fabs(next - z) <= 1e-15 * std::max(std::fabs(z), 1e-300);
            z = next;
            if (settled)
                break;
        }
        return z;
    }
    return panels.empty() ? 0 : panels.back().to;
}

}  // namespace

double LogRhoKernel(long long n, double r, double rho)
{
    return LogKernelAtZ(n, r, cmmn::atanh(rho));
}

RhoBayesFactors ExactRhoBayesFactors(long long n, double r, const cmmn::RhoPrior& prior)
{
    const LogDensityOnZ logF{n, r, prior.Exponent()};
    const Sides s = IntegrateSides(logF, n, r, prior.Exponent());
    const double logTotal = LogAddExp(s.logBelow, s.logAbove);
    // BF10 = p(0) / p(0 | data), where p(0 | data) = e^(logF(0) - logTotal)
    // with the prior's constant in neither.
    RhoBayesFactors bf;
    bf.log10 = cmmn::LogRhoPriorDensity(prior, 0) - (logF(0) - logTotal);
    bf.logPlus0 = bf.log10 + std::numbers::ln2 + (s.logAbove - logTotal);
    bf.logMinus0 = bf.log10 + std::numbers::ln2 + (s.logBelow - logTotal);
    return bf;
}

double ExactRhoLogBayesFactor10(long long n, double r, const cmmn::RhoPrior& prior)
{
    // The trapezoid rule on a plain grid of z: its error falls faster than
    // any power of the step for a smooth density that dies out at both
    // ends, so a quarter of the posterior's scale (at most 0.25, for the
    // curvature of the inner integral) leaves the figure at rounding. It
    // walks from Fisher's guess both ways until the density has fallen
    // kCut below its highest.
    const LogDensityOnZ logF{n, r, prior.Exponent()};
    const double nd = static_cast<double>(n);
    const double effective = std::max(nd - 2 + 2 * prior.Exponent(), 1.0);
    const double h = std::min(0.25, 0.25 / std::sqrt(effective));
    const double centre = cmmn::atanh(r) * std::max(nd - 2, 1.0) / effective;
    std::vector<double> logs{logF(centre)};
    double highest = logs.front();
    for (int dir : {-1, +1}) {
        double previous = logs.front();
        for (int k = 1; k < kMaxPanels; ++k) {
            const double v = logF(centre + dir * k * h);
            logs.push_back(v);
            highest = std::max(highest, v);
            if (!(v > highest - kCut) && !(v > previous))
                break;
            previous = v;
        }
    }
    double sum = 0;
    for (double v : logs)
        sum += cmmn::exp(v - highest);
    const double logTotal = highest + cmmn::log(sum * h);
    return cmmn::LogRhoPriorDensity(prior, 0) - (logF(0) - logTotal);
}

RhoPosterior ExactRhoPosterior(long long n, double r, const cmmn::RhoPrior& prior)
{
    const double nd = static_cast<double>(n);
    const bool uniform = prior.Uniform();
    const LogDensityOnZ logF{n, r, prior.Exponent()};
    const Sides s = IntegrateSides(logF, n, r, prior.Exponent());
    const double logTotal = LogAddExp(s.logBelow, s.logAbove);

    RhoPosterior post;
    double moment = 0;
    for (const Panel& p : s.panels)
        moment += p.moment * cmmn::exp(p.ref - logTotal);
    post.mean = moment;
    post.median = cmmn::tanh(QuantileOnZ(logF, s.panels, logTotal, 0.5));
    post.lower = cmmn::tanh(QuantileOnZ(logF, s.panels, logTotal, 0.025));
    post.upper = cmmn::tanh(QuantileOnZ(logF, s.panels, logTotal, 0.975));
    post.logProbPositive = s.logAbove - logTotal;
    post.logProbNegative = s.logBelow - logTotal;
    post.probPositive = cmmn::exp(post.logProbPositive);
    post.probNegative = cmmn::exp(post.logProbNegative);

    // The drawing curve on a plain grid of z around the posterior, on the
    // kernel curve's scale of rho. Under the uniform prior it is centred at
    // atanh(r), and its Simpson sum gives the density at zero of the Bayes
    // factor, as the summary has always given it.
    const double halfWidth =
        kHalfWidth / std::sqrt(uniform ? nd - 2 : std::max(nd - 2 + 2 * prior.Exponent(), 1.0));
    const double centre = uniform ? cmmn::atanh(r) : s.mode;
    const double step = 2 * halfWidth / (kGrid - 1);
    std::vector<double> z(kGrid), logKernel(kGrid);
    double peak = -HUGE_VAL;
    for (int i = 0; i < kGrid; ++i) {
        const auto u = static_cast<std::size_t>(i);
        z[u] = centre - halfWidth + step * i;
        logKernel[u] = LogKernelAtZ(n, r, z[u]);
        if (!uniform)
            logKernel[u] += prior.Exponent() * (-2 * LogCosh(z[u]));
        peak = std::max(peak, logKernel[u] - 2 * LogCosh(z[u]));
    }
    double norm = cmmn::exp(logTotal - peak);  // ∫ e^(log density - peak) dz
    if (uniform) {
        double simpson = 0;
        for (int i = 0; i < kGrid; ++i) {
            const auto u = static_cast<std::size_t>(i);
            const double weight = (i == 0 || i == kGrid - 1) ? 1 : (i % 2 == 1 ? 4 : 2);
            simpson += weight * cmmn::exp(logKernel[u] - 2 * LogCosh(z[u]) - peak);
        }
        norm = simpson * step / 3;
        post.logDensityAtZero = LogKernelAtZ(n, r, 0) - peak - cmmn::log(norm);
        post.logBayesFactor10 = cmmn::log(0.5) - post.logDensityAtZero;
    } else {
        post.logDensityAtZero = logF(0) - logTotal;
        post.logBayesFactor10 = cmmn::LogRhoPriorDensity(prior, 0) - post.logDensityAtZero;
    }
    post.logBayesFactorPlus0 = post.logBayesFactor10 + std::numbers::ln2 + post.logProbPositive;
    post.logBayesFactorMinus0 = post.logBayesFactor10 + std::numbers::ln2 + post.logProbNegative;

    for (int i = 0; i < kGrid; i += kCurveStep) {
        const auto u = static_cast<std::size_t>(i);
        post.rho.push_back(cmmn::tanh(z[u]));
        post.density.push_back(cmmn::exp(logKernel[u] - peak) / norm);
    }
    return post;
}

}  // namespace Kestrane
