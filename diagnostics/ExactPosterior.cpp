#include "diagnostics/ExactPosterior.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <set>
#include <stdexcept>

#include "cmmn/Elementary.h"
#include "cmmn/ParallelFor.h"
#include "cmmn/qSort.h"
#include "diagnostics/Distributions.h"
#include "rnp2to191/RNP2to191.h"

namespace Kestrane {

namespace {

// The standard normal's mass below -1 and below 1: the order statistics
// one standard error either side of a quantile.
constexpr double kBelowMinusOne = 0.15865525393145705;
constexpr double kBelowOne = 0.84134474606854293;

// Where a proposal is kept with certainty no uniform is drawn.
bool Keep(rnp2to191::RNP2to191& gen, double chance)
{
    return chance >= 1 || gen.uni() < chance;
}

// One kept (sigma1, sigma2, rho) for n >= 4, in the standardised form of the
// header: Sigma' = U (A A')^-1 U' with U U' the correlation matrix of the
// pairs, U = [[a, r], [0, 1]], a = sqrt(1 - r^2), and A the Bartlett factor
// [[c1, 0], [z, c2]]. With w = r - a z / c1 and h = a c2 / c1, Sigma' is
// [[w^2 + h^2, w], [w, 1]] / c2^2, so rho = w / sqrt(w^2 + h^2) and
// 1 - rho^2 = h^2 / (w^2 + h^2) with no cancellation near |r| = 1.
struct Scales {
    double sgm1, sgm2, rho, rhoComplement;  // the last sqrt(1 - rho^2)
};

// Nothing where `attempts` ran out first; each attempt counts one off.
std::optional<Scales> DrawWishartScales(const PairsFigures& p, double a, double keepPower,
                                        rnp2to191::RNP2to191& gen, std::size_t& attempts)
{
    const double dn = static_cast<double>(p.n);
    const double root11 = p.s1 * std::sqrt(dn - 1), root22 = p.s2 * std::sqrt(dn - 1);
    for (; attempts > 0; --attempts) {
        const double c1 = std::sqrt(gen.gamma((dn - 2) / 2, 2));
        const double c2 = std::sqrt(gen.gamma((dn - 3) / 2, 2));
        const double z = gen.normal();
        const double w = p.r - a * z / c1;
        const double h = a * c2 / c1;
        // Written out rather than std::hypot, whose last bit may follow the
        // processor; w and h are far from overflow.
        const double length = std::sqrt(w * w + h * h);
        const double complement = h / length;
        if (!Keep(gen, cmmn::pow(complement * complement, keepPower)))
            continue;
        --attempts;
        return Scales{root11 * length / c2, root22 / c2, w / length, complement};
    }
    return std::nullopt;
}

// The same for n = 3, by the quadrant of the normal in t = 1/sigma.
std::optional<Scales> DrawThreePairScales(const PairsFigures& p, double priorWidth, rnp2to191::RNP2to191& gen,
                                          std::size_t& attempts)
{
    const double root11 = p.s1 * std::sqrt(2.0), root22 = p.s2 * std::sqrt(2.0);
    const double size = std::fabs(p.r);
    const double arc = std::asin(size);
    const double a = 1 / priorWidth;
    for (; attempts > 0; --attempts) {
        double rho;
        if (priorWidth <= 1) {
            const double v = 2 * gen.uni() - 1;
            rho = size > 0 ? cmmn::sin(v * arc) / size : v;
            if (!Keep(gen, priorWidth == 1 ? 1 : cmmn::pow((1 - rho) * (1 + rho), a - 1)))
                continue;
        } else {
            rho = 2 * gen.beta(a, a) - 1;
            const double rr = rho * p.r;
            if (!Keep(gen, std::sqrt((1 - size) * (1 + size) / ((1 - rr) * (1 + rr)))))
                continue;
        }
        const double rr = rho * p.r;
        double z1, z2;
        gen.normalPair(z1, z2);
        // tau_i = t_i sqrt(s_ii) up to a common positive factor, which
        // cancels from both the signs and the ratio of the scales.
        const double tau1 = z1;
        const double tau2 = rr * z1 + std::sqrt((1 - rr) * (1 + rr)) * z2;
        if (!(tau1 * tau2 > 0))
            continue;
        const double scale = std::sqrt((1 - rho) * (1 + rho) / ((1 - rr) * (1 + rr)));
        --attempts;
        return Scales{root11 / (scale * std::fabs(tau1)), root22 / (scale * std::fabs(tau2)), rho,
                      std::sqrt((1 - rho) * (1 + rho))};
    }
    return std::nullopt;
}

}  // namespace

std::size_t ExactAttempts(std::size_t count)
{
    return std::max<std::size_t>(kAttemptsPerDraw * count, kLeastAttempts);
}

ExactDraws DrawExactPosterior(const PairsFigures& pairs, std::size_t count, rnp2to191::RNP2to191& gen,
                              double priorWidth, std::size_t attempts)
{
    if (pairs.n < 3 || !(std::fabs(pairs.r) < 1) || !(priorWidth > 0))
        throw std::invalid_argument("DrawExactPosterior: n >= 3, |r| < 1 and K > 0");
    ExactDraws draws;
    for (std::vector<double>& d : draws)
        d.resize(count);
    const double a = std::sqrt((1 - pairs.r) * (1 + pairs.r));
    const double keepPower = 1 / priorWidth;
    const double root = std::sqrt(static_cast<double>(pairs.n));
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<Scales> kept = pairs.n == 3
                                               ? DrawThreePairScales(pairs, priorWidth, gen, attempts)
                                               : DrawWishartScales(pairs, a, keepPower, gen, attempts);
        if (!kept) {
            for (std::vector<double>& d : draws)
                d.resize(i);
            break;
        }
        const Scales& s = *kept;
        double z1, z2;
        gen.normalPair(z1, z2);
        draws[0][i] = pairs.m1 + s.sgm1 * z1 / root;
        draws[1][i] = pairs.m2 + s.sgm2 * (s.rho * z1 + s.rhoComplement * z2) / root;
        draws[2][i] = s.sgm1;
        draws[3][i] = s.sgm2;
        draws[4][i] = s.rho;
    }
    return draws;
}

ExactDraws DrawExactPosteriorInBlocks(const PairsFigures& pairs, std::size_t count, std::uint64_t firstStream,
                                      double priorWidth, std::size_t attempts, unsigned workers)
{
    std::array<ExactDraws, kExactBlocks> blocks;
    cmmn::ParallelFor(kExactBlocks, workers, [&](std::size_t b) {
        const std::size_t share = count / kExactBlocks + (b < count % kExactBlocks ? 1 : 0);
        rnp2to191::RNP2to191 gen;
        gen.JumpStreams(firstStream + b);
        blocks[b] = DrawExactPosterior(pairs, share, gen, priorWidth, attempts / kExactBlocks);
    });
    ExactDraws draws;
    for (std::size_t p = 0; p < draws.size(); ++p)
        for (const ExactDraws& block : blocks)
            draws[p].insert(draws[p].end(), block[p].begin(), block[p].end());
    return draws;
}

QuantilePlaces PlacesOfDraws(std::size_t count)
{
    const int n = static_cast<int>(count);
    const double dn = static_cast<double>(count);
    const double probs[3] = {0.025, 0.5, 0.975};
    QuantilePlaces places;
    for (int k = 0; k < 3; ++k) {
        const double p = probs[k];
        const double lo = BetaQuantile(kBelowMinusOne, dn * p + 1, dn * (1 - p) + 1);
        const double hi = BetaQuantile(kBelowOne, dn * p + 1, dn * (1 - p) + 1);
        const double loRank = std::max(std::floor(lo * dn), 1.0);
        const double hiRank = std::min(std::ceil(hi * dn), dn);
        places.at[k] = static_cast<std::size_t>(cmmn::QuantileIndex(n, p));
        places.lo[k] = static_cast<std::size_t>(loRank) - 1;
        places.hi[k] = static_cast<std::size_t>(hiRank) - 1;
    }
    return places;
}

ExactFigures FiguresOfDraws(std::vector<double>& draws, const QuantilePlaces& places)
{
    const std::size_t count = draws.size();
    const double dn = static_cast<double>(count);
    ExactFigures f;
    double sum = 0, above = 0;
    for (double v : draws) {
        sum += v;
        above += v > 0 ? 1.0 : 0.0;
    }
    f.mean = sum / dn;
    double squares = 0;
    for (double v : draws)
        squares += (v - f.mean) * (v - f.mean);
    f.mcseMean = count > 1 ? std::sqrt(squares / (dn - 1)) / std::sqrt(dn) : std::nan("");
    f.above = above / dn;
    f.mcseAbove = std::sqrt(f.above * (1 - f.above) / dn);

    std::set<std::size_t> wanted;
    for (int k = 0; k < 3; ++k)
        wanted.insert({places.at[k], places.lo[k], places.hi[k]});
    // Each selection leaves everything after its place no smaller, so the
    // next, farther place is selected from what lies after.
    auto from = draws.begin();
    for (std::size_t index : wanted) {
        const auto at = draws.begin() + static_cast<std::ptrdiff_t>(index);
        std::nth_element(from, at, draws.end());
        from = at + 1;
    }
    double* quantiles[3] = {&f.q025, &f.q50, &f.q975};
    double* errors[3] = {&f.mcseQ025, &f.mcseQ50, &f.mcseQ975};
    for (int k = 0; k < 3; ++k) {
        *quantiles[k] = draws[places.at[k]];
        *errors[k] = (draws[places.hi[k]] - draws[places.lo[k]]) / 2;
    }
    return f;
}

MomentsExist MomentsOfScaleLikeRows(long long n)
{
    return {n > 3, n > 4};
}

}  // namespace Kestrane
