#include "diagnostics/PooledRho.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "cmmn/Elementary.h"
#include "diagnostics/RhoPosterior.h"

namespace Kestrane {

namespace {

// Every z = atanh(rho) lies in [-kZLimit, kZLimit]: tanh(18) is 1 - 4.6e-16,
// two doubles below 1, so that atanh comes back finite.
constexpr double kZLimit = 18;
// tau beyond kTauLimit has prior density below e^-50 of that at 0.
constexpr double kTauLimit = 5;
// A grid covers where its log integrand lies within kDrop of its peak.
constexpr double kDrop = 40;
// A group's factor is integrated where its kernel lies within
// kKernelDrop of the kernel's peak.
constexpr double kKernelDrop = 60;
// Nodes of each group's grid of log L_j, which spans kKernelHalfWidth
// times 1/sqrt(n - 2), about the sd of z, each way of atanh(r).
constexpr int kKernelNodes = 801;
constexpr double kKernelHalfWidth = 40;
// Nodes of the trapezoid rule of a group's factor at one (m, tau), over
// kWindowSds standard deviations of the normal each way.
constexpr int kWindowNodes = 49;
constexpr double kWindowSds = 8.5;
// Nodes of the grid of m at each tau, of the grid of tau (found on
// kTauSearchNodes) and of the grid each posterior is summarised on
// (found on kSearchNodes, then halved until the figures settle).
constexpr int kMeanNodes = 49;
constexpr int kTauSearchNodes = 33;
constexpr int kTauNodes = 97;
constexpr int kSearchNodes = 65;
constexpr int kCurveNodes = 257;
constexpr int kMostCurveNodes = 16385;
constexpr double kSettled = 1e-6;
// The mixtures' grids have at least this many nodes to the narrowest
// group's sd of z.
constexpr double kNodesPerNarrowest = 4;
// Gauss-Hermite nodes for the convolution with a normal narrower than
// twice the spacing of the grid of m.
constexpr int kHermiteNodes = 20;

const double kLogSqrt2Pi = 0.5 * cmmn::log(2 * std::numbers::pi);

// log Σ exp(terms), exact where the terms are far below or above 0.
double LogSumExp(const std::vector<double>& terms)
{
    double peak = -HUGE_VAL;
    for (double t : terms)
        peak = std::max(peak, t);
    if (!(peak > -HUGE_VAL))
        return -HUGE_VAL;
    double sum = 0;
    for (double t : terms)
        sum += cmmn::exp(t - peak);
    return peak + cmmn::log(sum);
}

// log cosh(z) without overflow: |z| + log(1 + e^-2|z|) - log 2.
double LogCosh(double z)
{
    const double a = std::fabs(z);
    return a + cmmn::log1p(cmmn::exp(-2 * a)) - std::numbers::ln2;
}

double Sinh(double u)
{
    return (cmmn::exp(u) - cmmn::exp(-u)) / 2;
}

double Cosh(double u)
{
    return (cmmn::exp(u) + cmmn::exp(-u)) / 2;
}

// asinh(x) for x > 0.
double Asinh(double x)
{
    return cmmn::log(x + std::sqrt(x * x + 1));
}

// Values of a log integrand on nodes lo + i step, i = 0 ... count - 1.
struct Grid {
    double lo = 0, step = 0;
    std::vector<double> logf;

    int Count() const { return static_cast<int>(logf.size()); }
    double At(int i) const { return lo + step * i; }
    double Hi() const { return At(Count() - 1); }
    double Log(int i) const { return logf[static_cast<std::size_t>(i)]; }
};

// The cubic through the four nodes around x, in logarithms; -inf outside
// the grid.
double LogAt(const Grid& g, double x)
{
    const int count = g.Count();
    if (!(x >= g.lo && x <= g.Hi()) || count < 4)
        return -HUGE_VAL;
    const double u = (x - g.lo) / g.step;
    const int i = std::clamp(static_cast<int>(std::floor(u)) - 1, 0, count - 4);
    const double t = u - i;  // in [0, 3]
    const double a = g.Log(i), b = g.Log(i + 1), c = g.Log(i + 2), d = g.Log(i + 3);
    if (!(a > -HUGE_VAL && b > -HUGE_VAL && c > -HUGE_VAL && d > -HUGE_VAL))
        return -HUGE_VAL;
    // Where the four fall steeply (a grid's end, far below its peak) a
    // cubic could rise above them all: the line between the two nodes
    // around x instead, which never does.
    if (std::max({a, b, c, d}) - std::min({a, b, c, d}) > kDrop) {
        const int j = std::min(static_cast<int>(std::floor(u)), count - 2);
        const double left = g.Log(j), right = g.Log(j + 1);
        return left + (u - j) * (right - left);
    }
    return -a * (t - 1) * (t - 2) * (t - 3) / 6 + b * t * (t - 2) * (t - 3) / 2 -
           c * t * (t - 1) * (t - 3) / 2 + d * t * (t - 1) * (t - 2) / 6;
}

// The log integrand on `count` nodes over [a, b].
template <class LogF>
Grid Evaluate(const LogF& logf, double a, double b, int count)
{
    Grid g;
    g.lo = a;
    g.step = (b - a) / (count - 1);
    g.logf.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double v = logf(i == count - 1 ? b : g.At(i));
        g.logf[static_cast<std::size_t>(i)] = std::isnan(v) ? -HUGE_VAL : v;
    }
    return g;
}

// A grid of `count` nodes on the range where logf lies within kDrop of its
// peak, found from [a, b]: an end where it is still above that is moved out
// (up to [lo, hi]), a range wider than that is narrowed to it, until at
// most two nodes at each end lie below.
template <class LogF>
Grid FitGrid(const LogF& logf, double a, double b, double lo, double hi, int count)
{
    Grid g = Evaluate(logf, a, b, count);
    for (int round = 0; round < 40; ++round) {
        double peak = -HUGE_VAL;
        for (double v : g.logf)
            peak = std::max(peak, v);
        if (!(peak > -HUGE_VAL))
            return g;
        int first = 0;
        while (g.Log(first) < peak - kDrop)
            ++first;
        int last = count - 1;
        while (g.Log(last) < peak - kDrop)
            --last;
        const double width = b - a;
        const bool lowOpen = first == 0 && a > lo;
        const bool highOpen = last == count - 1 && b < hi;
        if (lowOpen || highOpen) {
            if (lowOpen)
                a = std::max(lo, a - width);
            if (highOpen)
                b = std::min(hi, b + width);
        } else if (first > 2 || last < count - 3) {
            a = g.At(std::max(first - 1, 0));
            b = g.At(std::min(last + 1, count - 1));
        } else {
            return g;
        }
        g = Evaluate(logf, a, b, count);
    }
    return g;
}

// The same range with a node halfway between each two: the old nodes'
// values kept, logf evaluated at the new ones only.
template <class LogF>
Grid Halve(const LogF& logf, const Grid& g)
{
    Grid fine;
    fine.lo = g.lo;
    fine.step = g.step / 2;
    for (int i = 0; i < g.Count(); ++i) {
        if (i > 0) {
            const double v = logf(g.At(i - 1) + fine.step);
            fine.logf.push_back(std::isnan(v) ? -HUGE_VAL : v);
        }
        fine.logf.push_back(g.Log(i));
    }
    return fine;
}

// log ∫ exp(logf) by the trapezoid rule, which for a bell that falls to
// e^-kDrop at both ends (or is even about an end at 0) is exact to far
// below the figures' digits.
double LogIntegral(const Grid& g)
{
    std::vector<double> terms(g.logf);
    terms.front() -= std::numbers::ln2;
    terms.back() -= std::numbers::ln2;
    return LogSumExp(terms) + cmmn::log(g.step);
}

// The distribution function of the density exp(logf) on a grid, by the
// cubic through the four nodes around each interval (the quadratic at the
// two end intervals), and its quantiles.
class Cumulative {
public:
    explicit Cumulative(const Grid& g) : g_(g)
    {
        double peak = -HUGE_VAL;
        for (double v : g.logf)
            peak = std::max(peak, v);
        for (double v : g.logf)
            f_.push_back(cmmn::exp(v - peak));
        c_.assign(f_.size(), 0.0);
        for (int i = 0; i + 1 < g.Count(); ++i)
            c_[Index(i + 1)] = c_[Index(i)] + Partial(i, 1);
        total_ = c_.back();
    }

    // P(X <= x).
    double At(double x) const
    {
        if (x <= g_.lo)
            return 0;
        if (x >= g_.Hi())
            return 1;
        const double u = (x - g_.lo) / g_.step;
        const int i = std::min(static_cast<int>(std::floor(u)), g_.Count() - 2);
        return (c_[Index(i)] + Partial(i, u - i)) / total_;
    }

    // The p-quantile, by bisection within its interval.
    double Quantile(double p) const
    {
        const double target = p * total_;
        const auto it = std::upper_bound(c_.begin(), c_.end(), target);
        if (it == c_.begin())
            return g_.lo;
        if (it == c_.end())
            return g_.Hi();
        const int i = static_cast<int>(it - c_.begin()) - 1;
        double low = 0, high = 1;
        for (int k = 0; k < 60; ++k) {
            const double mid = (low + high) / 2;
            (c_[Index(i)] + Partial(i, mid) < target ? low : high) = mid;
        }
        return g_.At(i) + (low + high) / 2 * g_.step;
    }

    PooledFigure Figure() const { return {Quantile(0.5), Quantile(0.025), Quantile(0.975), 1 - At(0)}; }

private:
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

    // The density at node i + t, t in [0, 1], by the interpolating
    // polynomial of interval i.
    double Density(int i, double t) const
    {
        const int count = g_.Count();
        if (count < 3)
            return f_[Index(i)] + t * (f_[Index(i + 1)] - f_[Index(i)]);
        if (i == 0 || i + 2 >= count || count < 4) {
            // The quadratic through nodes j, j + 1, j + 2 at s = t + i - j.
            const int j = i == 0 ? 0 : count - 3;
            const double s = t + i - j;
            const double a = f_[Index(j)], b = f_[Index(j + 1)], c = f_[Index(j + 2)];
            return a * (s - 1) * (s - 2) / 2 - b * s * (s - 2) + c * s * (s - 1) / 2;
        }
        const double a = f_[Index(i - 1)], b = f_[Index(i)], c = f_[Index(i + 1)], d = f_[Index(i + 2)];
        const double s = t + 1;
        return -a * (s - 1) * (s - 2) * (s - 3) / 6 + b * s * (s - 2) * (s - 3) / 2 -
               c * s * (s - 1) * (s - 3) / 2 + d * s * (s - 1) * (s - 2) / 6;
    }

    // ∫ from node i to i + t of the density, by four-point Gauss-Legendre,
    // exact for the cubic.
    double Partial(int i, double t) const
    {
        static constexpr std::array<double, 4> x{-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                                 0.8611363115940526};
        static constexpr std::array<double, 4> w{0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                                 0.3478548451374538};
        double sum = 0;
        for (std::size_t k = 0; k < x.size(); ++k)
            sum += w[k] * Density(i, t * (x[k] + 1) / 2);
        return sum * t / 2 * g_.step;
    }

    Grid g_;
    std::vector<double> f_, c_;
    double total_ = 0;
};

PooledFigure OnRhoScale(const PooledFigure& z)
{
    return {cmmn::tanh(z.median), cmmn::tanh(z.lower), cmmn::tanh(z.upper), z.probPositive};
}

// Nodes and weights of Gauss-Hermite quadrature for the standard normal:
// Σ w_k f(eta_k) ≈ E f(eta), eta ~ Normal(0, 1), the weights summing to 1.
struct Hermite {
    std::array<double, kHermiteNodes> eta{}, w{};
};

// The roots of the Hermite polynomial H_20 by Newton's method, from the
// usual asymptotic guesses, for the weight e^-x^2; then rescaled.
Hermite MakeHermite()
{
    Hermite h;
    constexpr int n = kHermiteNodes;
    const double pim4 = 1 / std::sqrt(std::sqrt(std::numbers::pi));
    double x = 0;
    std::array<double, n> xs{}, ws{};
    for (int i = 0; i < (n + 1) / 2; ++i) {
        if (i == 0)
            x = std::sqrt(2.0 * n + 1) - 1.85575 * cmmn::pow(2.0 * n + 1, -0.16667);
        else if (i == 1)
            x -= 1.14 * cmmn::pow(static_cast<double>(n), 0.426) / x;
        else if (i == 2)
            x = 1.86 * x - 0.86 * xs[0];
        else if (i == 3)
            x = 1.91 * x - 0.91 * xs[1];
        else
            x = 2.0 * x - xs[static_cast<std::size_t>(i - 2)];
        double pp = 0;
        for (int iteration = 0; iteration < 100; ++iteration) {
            double p1 = pim4, p2 = 0;
            for (int j = 0; j < n; ++j) {
                const double p3 = p2;
                p2 = p1;
                p1 = x * std::sqrt(2.0 / (j + 1)) * p2 - std::sqrt(static_cast<double>(j) / (j + 1)) * p3;
            }
            pp = std::sqrt(2.0 * n) * p2;
            const double step = p1 / pp;
            x -= step;
            if (std::fabs(step) < 1e-15)
                break;
        }
        xs[static_cast<std::size_t>(i)] = x;
        ws[static_cast<std::size_t>(i)] = 2 / (pp * pp);
        xs[static_cast<std::size_t>(n - 1 - i)] = -x;
        ws[static_cast<std::size_t>(n - 1 - i)] = ws[static_cast<std::size_t>(i)];
    }
    for (std::size_t k = 0; k < xs.size(); ++k) {
        h.eta[k] = std::numbers::sqrt2 * xs[k];
        h.w[k] = ws[k] / std::sqrt(std::numbers::pi);
    }
    return h;
}

const Hermite& HermiteNodes()
{
    static const Hermite h = MakeHermite();
    return h;
}

// One group's log L_j on its own grid in z, which narrows with n, with
// the range where it lies within kKernelDrop of its peak.
class GroupKernel {
public:
    explicit GroupKernel(const PoolGroup& g) : n_(g.n), r_(g.r)
    {
        centre_ = std::clamp(cmmn::atanh(g.r), -kZLimit, kZLimit);
        sd_ = 1 / std::sqrt(static_cast<double>(g.n) - 2);
        const double a = std::max(-kZLimit, centre_ - kKernelHalfWidth * sd_);
        const double b = std::min(kZLimit, centre_ + kKernelHalfWidth * sd_);
        grid_ = Evaluate([this](double z) { return Exact(z); }, a, b, kKernelNodes);
        double peak = -HUGE_VAL;
        for (double v : grid_.logf)
            peak = std::max(peak, v);
        int first = 0, last = grid_.Count() - 1;
        while (first < last && grid_.Log(first) < peak - kKernelDrop)
            ++first;
        while (last > first && grid_.Log(last) < peak - kKernelDrop)
            --last;
        low_ = grid_.At(std::max(first - 1, 0));
        high_ = grid_.At(std::min(last + 1, grid_.Count() - 1));
    }

    // log L_j at z: interpolated on the grid, computed outside it.
    double Log(double z) const
    {
        const double v = LogAt(grid_, z);
        return v > -HUGE_VAL ? v : Exact(std::clamp(z, -kZLimit, kZLimit));
    }
    double Exact(double z) const { return LogRhoKernel(n_, r_, cmmn::tanh(z)); }

    // log ∫ L_j(tanh z) Normal(z; m, tau^2) dz: the trapezoid rule over
    // where both the kernel and the normal matter (the normal's range
    // alone where the two do not meet); L_j itself at tau = 0.
    double LogFactor(double m, double tau) const
    {
        if (!(tau > 0))
            return Log(m);
        double a = std::max(m - kWindowSds * tau, low_);
        double b = std::min(m + kWindowSds * tau, high_);
        if (!(a < b)) {
            a = std::max(-kZLimit, m - kWindowSds * tau);
            b = std::min(kZLimit, m + kWindowSds * tau);
        }
        const double h = (b - a) / (kWindowNodes - 1);
        std::vector<double>& terms = scratch_;
        terms.resize(kWindowNodes);
        for (int i = 0; i < kWindowNodes; ++i) {
            const double z = i == kWindowNodes - 1 ? b : a + h * i;
            const double e = (z - m) / tau;
            terms[static_cast<std::size_t>(i)] = Log(z) - e * e / 2;
        }
        terms.front() -= std::numbers::ln2;
        terms.back() -= std::numbers::ln2;
        return LogSumExp(terms) + cmmn::log(h / tau) - kLogSqrt2Pi;
    }

    double Centre() const { return centre_; }
    double Sd() const { return sd_; }
    double Low() const { return low_; }
    double High() const { return high_; }

private:
    long long n_;
    double r_;
    double centre_ = 0, sd_ = 1;
    Grid grid_;
    double low_ = 0, high_ = 0;
    mutable std::vector<double> scratch_;
};

using Kernels = std::vector<GroupKernel>;

// The joint posterior of (m, tau) at one tau: log of prior times every
// group's factor on a grid of m, and its log integral over m.
struct Slice {
    double tau = 0;
    Grid m;
    double logMass = 0;
};

Slice MakeSlice(const Kernels& kernels, double tau)
{
    // Where m lies when each factor is a normal of the group's sd.
    double precision = 1 / (kPoolMeanSd * kPoolMeanSd), weighted = 0;
    for (const GroupKernel& k : kernels) {
        const double v = 1 / (k.Sd() * k.Sd() + tau * tau);
        precision += v;
        weighted += v * k.Centre();
    }
    const double centre = weighted / precision, sd = 1 / std::sqrt(precision);
    const double logPriorTau = -tau * tau / (2 * kPoolTauScale * kPoolTauScale);
    const auto logJoint = [&](double m) {
        double sum = -m * m / (2 * kPoolMeanSd * kPoolMeanSd) + logPriorTau;
        for (const GroupKernel& k : kernels)
            sum += k.LogFactor(m, tau);
        return sum;
    };
    Slice s;
    s.tau = tau;
    s.m = FitGrid(logJoint, std::max(-kZLimit, centre - 12 * sd), std::min(kZLimit, centre + 12 * sd),
                  -kZLimit, kZLimit, kMeanNodes);
    s.logMass = LogIntegral(s.m);
    return s;
}

// The slices on the grid of tau, each with its share of the posterior's
// mass. tau = c sinh(u) on a uniform grid of u from 0: near 0 the nodes lie
// c du apart, c the narrowest group's sd of z, so that they follow a
// posterior of tau squeezed to the groups' own precision, and further out
// each lies a fixed share beyond the one before, for the long tail that
// a few groups leave. The density on u, p(tau) c cosh(u), is even about
// u = 0 as p(tau) is about tau = 0, so the trapezoid rule from 0 keeps its
// accuracy there.
struct Joint {
    std::vector<Slice> slices;
    std::vector<double> logWeight;  // log of each slice's share, summing to 1
    double scale = 1;               // c
    Grid u;                         // the log marginal density of u
    double TauHi() const { return scale * Sinh(u.Hi()); }
};

Joint MakeJoint(const Kernels& kernels)
{
    Joint joint;
    joint.scale = kPoolTauScale;
    for (const GroupKernel& k : kernels)
        joint.scale = std::min(joint.scale, k.Sd());
    const double c = joint.scale;
    const auto logMass = [&](double u) {
        return MakeSlice(kernels, c * Sinh(u)).logMass + cmmn::log(c * Cosh(u));
    };
    const double uLimit = Asinh(kTauLimit / c);
    const Grid found = FitGrid(logMass, 0, Asinh(kPoolTauScale / c), 0, uLimit, kTauSearchNodes);
    joint.u.lo = found.lo;
    joint.u.step = (found.Hi() - found.lo) / (kTauNodes - 1);
    for (int i = 0; i < kTauNodes; ++i) {
        const double u = i == kTauNodes - 1 ? found.Hi() : joint.u.At(i);
        joint.slices.push_back(MakeSlice(kernels, c * Sinh(u)));
        joint.u.logf.push_back(joint.slices.back().logMass + cmmn::log(c * Cosh(u)));
    }
    const double total = LogIntegral(joint.u);
    for (int i = 0; i < kTauNodes; ++i) {
        const double end = (i == 0 || i == kTauNodes - 1) ? std::numbers::ln2 : 0;
        joint.logWeight.push_back(joint.u.Log(i) - end + cmmn::log(joint.u.step) - total);
    }
    return joint;
}

// The terms of log ∫ q(m) Normal(z; m, tau^2) dm for one slice, q on the
// slice's grid of m in logarithms (not normalised), added to `terms` with
// `offset`: by the trapezoid rule on the grid where the normal is at least
// twice as wide as its spacing, else by Gauss-Hermite on z - tau eta with
// q interpolated.
void AddConvolution(const Grid& q, double tau, double z, double offset, std::vector<double>& terms)
{
    if (tau >= 2 * q.step) {
        const double logNorm = cmmn::log(q.step / tau) - kLogSqrt2Pi;
        for (int i = 0; i < q.Count(); ++i) {
            const double e = (z - q.At(i)) / tau;
            const double end = (i == 0 || i == q.Count() - 1) ? std::numbers::ln2 : 0;
            terms.push_back(offset + q.Log(i) - e * e / 2 + logNorm - end);
        }
        return;
    }
    const Hermite& h = HermiteNodes();
    for (std::size_t k = 0; k < h.eta.size(); ++k)
        terms.push_back(offset + LogAt(q, z - tau * h.eta[k]) + cmmn::log(h.w[k]));
}

// The summary of a density on z found from [a, b]: on ever finer grids
// over the same range, at least as fine as `finest`, until two in turn
// agree to kSettled in every figure, since a mixture's narrow middle under
// wide tails needs more nodes than a bell. A mixture over tau piles up
// where tau is small, as narrowly as the narrowest group's likelihood:
// `finest`, a share of that width, keeps the first grid from stepping over
// it.
template <class LogF>
PooledFigure SummariseZ(const LogF& logf, double a, double b, double finest = HUGE_VAL)
{
    Grid g = FitGrid(logf, a, b, -kZLimit, kZLimit, kSearchNodes);
    while (g.Count() < kMostCurveNodes && (g.Count() < kCurveNodes || g.step > finest))
        g = Halve(logf, g);
    PooledFigure figure = Cumulative(g).Figure();
    while (g.Count() < kMostCurveNodes) {
        g = Halve(logf, g);
        const PooledFigure finer = Cumulative(g).Figure();
        const bool settled = std::fabs(finer.median - figure.median) < kSettled &&
                             std::fabs(finer.lower - figure.lower) < kSettled &&
                             std::fabs(finer.upper - figure.upper) < kSettled &&
                             std::fabs(finer.probPositive - figure.probPositive) < kSettled;
        figure = finer;
        if (settled)
            break;
    }
    return OnRhoScale(figure);
}

// The widest range of m over the slices.
std::array<double, 2> MeanRange(const Joint& joint)
{
    double a = kZLimit, b = -kZLimit;
    for (const Slice& s : joint.slices) {
        a = std::min(a, s.m.lo);
        b = std::max(b, s.m.Hi());
    }
    return {a, b};
}

void PoolCommon(const Kernels& kernels, PooledRho& pooled)
{
    double precision = 0, weighted = 0;
    for (const GroupKernel& k : kernels) {
        precision += 1 / (k.Sd() * k.Sd());
        weighted += k.Centre() / (k.Sd() * k.Sd());
    }
    const double centre = weighted / precision, sd = 1 / std::sqrt(precision);
    // Uniform on rho: the density on z carries the Jacobian 1 - rho^2.
    const auto logf = [&](double z) {
        double sum = -2 * LogCosh(z);
        for (const GroupKernel& k : kernels)
            sum += k.Log(z);
        return sum;
    };
    const Grid found = FitGrid(logf, std::max(-kZLimit, centre - 12 * sd),
                               std::min(kZLimit, centre + 12 * sd), -kZLimit, kZLimit, kSearchNodes);
    Grid curve = found;
    while (curve.Count() < kCurveNodes)
        curve = Halve(logf, curve);
    pooled.common = SummariseZ(logf, found.lo, found.Hi());
    double atZero = 0;
    for (const GroupKernel& k : kernels)
        atZero += k.Exact(0);
    pooled.logBayesFactor10 = -std::numbers::ln2 + LogIntegral(curve) - atZero;
}

}  // namespace

PooledRho PoolRho(const std::vector<PoolGroup>& groups)
{
    PooledRho pooled;
    if (groups.empty())
        return pooled;
    Kernels kernels;
    for (const PoolGroup& g : groups)
        kernels.emplace_back(g);
    PoolCommon(kernels, pooled);

    const Joint joint = MakeJoint(kernels);
    const std::size_t slices = joint.slices.size();
    const auto [mLow, mHigh] = MeanRange(joint);

    // tanh(m): the mixture over tau of each slice's density of m.
    const auto logMean = [&](double m) {
        std::vector<double> terms;
        for (std::size_t t = 0; t < slices; ++t)
            terms.push_back(joint.logWeight[t] + LogAt(joint.slices[t].m, m) - joint.slices[t].logMass);
        return LogSumExp(terms);
    };
    const double finest = joint.scale / kNodesPerNarrowest;
    pooled.random = SummariseZ(logMean, mLow, mHigh, finest);

    const PooledFigure u = Cumulative(joint.u).Figure();
    const auto tauAt = [&joint](double at) { return joint.scale * Sinh(at); };
    pooled.tau = {tauAt(u.median), tauAt(u.lower), tauAt(u.upper), 1};

    // A new group's z: Normal(m, tau^2) mixed over the posterior.
    const auto logNew = [&](double z) {
        std::vector<double> terms;
        for (std::size_t t = 0; t < slices; ++t) {
            const Slice& s = joint.slices[t];
            AddConvolution(s.m, s.tau, z, joint.logWeight[t] - s.logMass, terms);
        }
        return LogSumExp(terms);
    };
    const double spread = kWindowSds * joint.TauHi();
    pooled.newGroup =
        SummariseZ(logNew, std::max(-kZLimit, mLow - spread), std::min(kZLimit, mHigh + spread), finest);

    // Group j's z_j: L_j(z) times the normal mixed over the posterior of
    // (m, tau) given the other groups, whose density on each slice is the
    // joint's over group j's factor.
    for (const GroupKernel& k : kernels) {
        std::vector<Grid> others;
        for (const Slice& s : joint.slices) {
            Grid q = s.m;
            for (int i = 0; i < q.Count(); ++i)
                q.logf[static_cast<std::size_t>(i)] -= k.LogFactor(q.At(i), s.tau);
            others.push_back(std::move(q));
        }
        const auto logOwn = [&](double z) {
            std::vector<double> terms;
            for (std::size_t t = 0; t < slices; ++t)
                AddConvolution(others[t], joint.slices[t].tau, z,
                               joint.logWeight[t] - joint.slices[t].logMass, terms);
            return k.Log(z) + LogSumExp(terms);
        };
        pooled.shrunken.push_back(
            SummariseZ(logOwn, std::min(k.Low(), mLow), std::max(k.High(), mHigh), finest));
    }
    return pooled;
}

}  // namespace Kestrane
