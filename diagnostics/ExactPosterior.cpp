#include "diagnostics/ExactPosterior.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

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

std::atomic<bool> fastPaths{true};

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
        const double squared = complement * complement;
        // pow(x, 1) is x itself: the library's power is worked out in
        // double-double before its one rounding, which cannot move an x
        // that is already a double (the test holds every draw of the uniform
        // prior against the power's).
        const bool uniformPrior = keepPower == 1 && fastPaths.load(std::memory_order_relaxed);
        if (!Keep(gen, uniformPrior ? squared : cmmn::pow(squared, keepPower)))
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

// The draws at the places of the three quantiles and of the order
// statistics either side of each, by selection: each selection leaves
// everything after its place no smaller, so the next, farther place is
// selected from what lies after. draws is reordered.
// Puts the values at the places `wanted` (each below values.size()) where
// the ascending order has them.
void SelectPlaces(std::vector<double>& values, const std::set<std::size_t>& wanted)
{
    auto from = values.begin();
    for (std::size_t index : wanted) {
        const auto place = values.begin() + static_cast<std::ptrdiff_t>(index);
        std::nth_element(from, place, values.end());
        from = place + 1;
    }
}

void OrderStatisticsBySelection(std::vector<double>& draws, const QuantilePlaces& places,
                                std::array<double, 3>& at, std::array<double, 3>& lo,
                                std::array<double, 3>& hi)
{
    std::set<std::size_t> wanted;
    for (int k = 0; k < 3; ++k)
        wanted.insert({places.at[k], places.lo[k], places.hi[k]});
    SelectPlaces(draws, wanted);
    for (std::size_t k = 0; k < 3; ++k) {
        at[k] = draws[places.at[k]];
        lo[k] = draws[places.lo[k]];
        hi[k] = draws[places.hi[k]];
    }
}

// Every kSampleStep-th draw makes the sample that places the windows below.
constexpr std::size_t kSampleStep = 32;

// The same order statistics from one pass over the draws: a sorted sample
// of every kSampleStep-th draw gives each quantile a window of values
// [low, high] that should hold the places lo to hi, four standard errors of
// the sample's quantile wider on either side; the passes count the draws
// below each window and keep those inside, and a selection among what a
// window kept gives its places. False where a window missed (its count
// below lies past lo, or it holds too few to reach hi), for the selection
// to decide. Without zeros (whose sign no comparison sees) and without NaN
// the draws at given places of the ascending order are the same doubles
// however they are found.
bool OrderStatisticsInWindows(const std::vector<double>& draws, const QuantilePlaces& places,
                              std::array<double, 3>& at, std::array<double, 3>& lo, std::array<double, 3>& hi)
{
    const std::size_t n = draws.size();
    if (n < 16 * kSampleStep)
        return false;
    std::vector<double> sample;
    sample.reserve(n / kSampleStep + 1);
    for (std::size_t i = 0; i < n; i += kSampleStep)
        sample.push_back(draws[i]);
    const std::size_t last = sample.size() - 1;
    const double m = static_cast<double>(sample.size());
    std::array<std::size_t, 3> first, after;  // the lowest and highest place wanted
    std::array<std::size_t, 3> from, to;      // the windows' ends in the sample, 0 for none
    std::set<std::size_t> ends;
    for (std::size_t k = 0; k < 3; ++k) {
        first[k] = std::min({places.lo[k], places.at[k], places.hi[k]});
        after[k] = std::max({places.lo[k], places.at[k], places.hi[k]});
        const double p = static_cast<double>(first[k] + after[k]) / 2 / static_cast<double>(n);
        const auto margin = static_cast<std::size_t>(4 * std::sqrt(m * p * (1 - p))) + 4;
        const std::size_t below = first[k] / kSampleStep, above = after[k] / kSampleStep + 1 + margin;
        from[k] = below > margin ? below - margin : 0;
        to[k] = above < last ? above : 0;
        ends.insert({from[k], to[k]});
    }
    SelectPlaces(sample, ends);
    std::array<double, 3> low, high;
    for (std::size_t k = 0; k < 3; ++k) {
        low[k] = from[k] > 0 ? sample[from[k]] : -std::numeric_limits<double>::infinity();
        high[k] = to[k] > 0 ? sample[to[k]] : std::numeric_limits<double>::infinity();
    }
    // One pass counts the draws below each window and those up to its top,
    // a second copies each window's draws into a buffer of that size, every
    // draw written and the place moved on only for one inside, so that
    // neither pass branches on the draws.
    std::array<std::size_t, 3> below{}, upTo{};
    for (double v : draws)
        for (std::size_t k = 0; k < 3; ++k) {
            below[k] += v < low[k] ? 1 : 0;
            upTo[k] += v > high[k] ? 0 : 1;
        }
    std::array<std::vector<double>, 3> inside;
    for (std::size_t k = 0; k < 3; ++k)
        inside[k].resize(upTo[k] - below[k] + 1);
    std::array<std::size_t, 3> filled{};
    for (double v : draws)
        for (std::size_t k = 0; k < 3; ++k) {
            inside[k][filled[k]] = v;
            filled[k] += v < low[k] || v > high[k] ? 0 : 1;
        }
    for (std::size_t k = 0; k < 3; ++k)
        inside[k].pop_back();
    for (std::size_t k = 0; k < 3; ++k) {
        if (below[k] > first[k] || below[k] + inside[k].size() <= after[k])
            return false;
        SelectPlaces(inside[k], {places.lo[k] - below[k], places.at[k] - below[k], places.hi[k] - below[k]});
        at[k] = inside[k][places.at[k] - below[k]];
        lo[k] = inside[k][places.lo[k] - below[k]];
        hi[k] = inside[k][places.hi[k] - below[k]];
    }
    return true;
}

// Streams whose jumped generators are kept: the blocks of one reference.
constexpr std::size_t kKeptStreams = 2 * kExactBlocks;

// A generator moved to `stream` (JumpStreams from the fixed start). With the
// fast paths each stream's generator is jumped once and kept, shared by
// every thread: every reference of a run, one per group, starts its blocks
// at the same streams, and a copy of a generator continues its sequence
// exactly as the generator would.
rnp2to191::RNP2to191 GeneratorAtStream(std::uint64_t stream)
{
    const auto jumped = [stream] {
        rnp2to191::RNP2to191 gen;
        gen.JumpStreams(stream);
        return gen;
    };
    if (!fastPaths.load(std::memory_order_relaxed))
        return jumped();
    static std::mutex guard;
    static std::vector<std::pair<std::uint64_t, rnp2to191::RNP2to191>> kept;
    {
        const std::lock_guard<std::mutex> held(guard);
        for (const auto& [at, gen] : kept)
            if (at == stream)
                return gen;
    }
    const rnp2to191::RNP2to191 gen = jumped();
    const std::lock_guard<std::mutex> held(guard);
    if (kept.size() == kKeptStreams)
        kept.erase(kept.begin());
    kept.emplace_back(stream, gen);
    return gen;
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
        rnp2to191::RNP2to191 gen = GeneratorAtStream(firstStream + b);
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
    bool zeroOrNaN = false;
    for (double v : draws) {
        sum += v;
        above += v > 0 ? 1.0 : 0.0;
        zeroOrNaN |= !(v < 0 || v > 0);
    }
    f.mean = sum / dn;
    double squares = 0;
    for (double v : draws)
        squares += (v - f.mean) * (v - f.mean);
    f.mcseMean = count > 1 ? std::sqrt(squares / (dn - 1)) / std::sqrt(dn) : std::nan("");
    f.above = above / dn;
    f.mcseAbove = std::sqrt(f.above * (1 - f.above) / dn);

    std::array<double, 3> at, lo, hi;
    if (!(fastPaths.load(std::memory_order_relaxed) && !zeroOrNaN &&
          OrderStatisticsInWindows(draws, places, at, lo, hi)))
        OrderStatisticsBySelection(draws, places, at, lo, hi);
    double* quantiles[3] = {&f.q025, &f.q50, &f.q975};
    double* errors[3] = {&f.mcseQ025, &f.mcseQ50, &f.mcseQ975};
    for (int k = 0; k < 3; ++k) {
        *quantiles[k] = at[static_cast<std::size_t>(k)];
        *errors[k] = (hi[static_cast<std::size_t>(k)] - lo[static_cast<std::size_t>(k)]) / 2;
    }
    return f;
}

void UseExactFastPaths(bool use)
{
    fastPaths.store(use, std::memory_order_relaxed);
}

MomentsExist MomentsOfScaleLikeRows(long long n)
{
    return {n > 3, n > 4};
}

}  // namespace Kestrane
