// Exact independent draws of the whole posterior of (mu1, mu2, sigma1,
// sigma2, rho) under the program's flat priors on the means and the scales
// and a stretched beta prior of width K on rho (K = 1: uniform), and the
// figures of any quantity computed from them: a reference that needs no
// chain, against which the chain's median and 95% limits can be held.
//
// With S the centred scatter matrix of the n pairs, integrating the means out
// of the likelihood leaves |Sigma|^(-(n-1)/2) exp(-tr(Sigma^-1 S) / 2) times
// the prior. The change from (sigma1, sigma2, rho) to Sigma has Jacobian
// 4 sigma1^2 sigma2^2 = 4 |Sigma| / (1 - rho^2), so in Sigma the posterior is
// the inverse Wishart density with n - 2 degrees of freedom and scale S,
// |Sigma|^(-(n+1)/2) exp(...), times (1 - rho^2) and the prior of rho, which
// is proportional to (1 - rho^2)^(1/K - 1): a draw of the inverse Wishart
// is kept with probability (1 - rho^2)^(1/K). The means follow given Sigma
// from the normal around the sample means with covariance Sigma / n.
//
// With n = 3 the inverse Wishart of 1 degree of freedom has no density. In
// t_i = 1/sigma_i the posterior given rho is then the bivariate normal of
// precision [[s11, -rho s12], [-rho s12, s22]] / (1 - rho^2) restricted to
// t1, t2 > 0, and what is left for rho is proportional to
// prior(rho) / sqrt(1 - rho^2 r^2) times the normal's mass in that quadrant.
// So rho is proposed from prior(rho) / sqrt(1 - rho^2 r^2) (by inversion,
// rho = sin(v asin|r|) / |r| with v uniform on (-1, 1), kept with probability
// (1 - rho^2)^(1/K - 1) for K <= 1; from the prior, kept with probability
// sqrt((1 - r^2) / (1 - rho^2 r^2)), for K > 1), then (t1, t2) from the whole
// normal, and the pair is kept where t1 and t2 share a sign (their signs
// turned positive): the quadrant's mass is the chance of that.
//
// Pure functions; the generator is the caller's stream, used by nothing else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cmmn/Param.h"

namespace rnp2to191 {
class RNP2to191;
}

namespace Kestrane {

// What the posterior depends on: n >= 3 pairs, their means, standard
// deviations (divisor n - 1) and correlation r (|r| < 1).
struct PairsFigures {
    long long n = 0;
    double m1 = 0, m2 = 0, s1 = 0, s2 = 0, r = 0;
};

// Draws of mu1, mu2, sigma1, sigma2 and rho, in that order, `count` each.
using ExactDraws = std::array<std::vector<double>, kParamCount>;

// A draw of the inverse Wishart is kept with probability about 1 - r^2 once
// n is large, so near |r| = 1 a run stops after this many attempts: the
// draws kept by then are still independent draws of the posterior.
inline constexpr std::size_t kAttemptsPerDraw = 20;
inline constexpr std::size_t kLeastAttempts = 2000000;
std::size_t ExactAttempts(std::size_t count);

// `count` accepted draws from gen (fewer where `attempts` ran out first),
// each attempt drawing in this order: for
// n >= 4 the chi-square c1^2 with n - 2 degrees of freedom (gamma((n-2)/2,
// 2)), the chi-square c2^2 with n - 3 (gamma((n-3)/2, 2)), a normal z and,
// unless the draw is kept for certain, one uniform; for n = 3 rho's
// proposal (one uniform, or beta(1/K, 1/K)), its uniform where K != 1, and a
// normal pair. A kept draw then takes one normal pair for the means.
// priorWidth is K > 0.
ExactDraws DrawExactPosterior(const PairsFigures& pairs, std::size_t count, rnp2to191::RNP2to191& gen,
                              double priorWidth = 1, std::size_t attempts = SIZE_MAX);

// The same `count` draws (fewer where `attempts` ran out) in kExactBlocks
// blocks, block b of count / kExactBlocks draws (one more for the first
// count % kExactBlocks) and as many of the attempts on its own generator,
// at stream firstStream + b, the blocks one after the other in the result.
// The blocks run side by side on up to `workers` threads; the draws do not
// depend on how many.
inline constexpr std::size_t kExactBlocks = 16;
ExactDraws DrawExactPosteriorInBlocks(const PairsFigures& pairs, std::size_t count, std::uint64_t firstStream,
                                      double priorWidth, std::size_t attempts, unsigned workers);

// The figures of i.i.d. draws of one quantity, each with its Monte Carlo
// standard error: the mean with sd / sqrt(N); the quantiles by the report's
// rule (the element at floor(N p) of the ascending draws), each with half
// the distance between the ordered draws at the 15.9% and 84.1% points of
// the beta distribution of that order statistic's position; the share above
// zero with sqrt(p (1 - p) / N). Found by selection, not a full sort.
struct ExactFigures {
    double mean = 0, mcseMean = 0;
    double q025 = 0, q50 = 0, q975 = 0;
    double mcseQ025 = 0, mcseQ50 = 0, mcseQ975 = 0;
    double above = 0, mcseAbove = 0;  // P(draw > 0)
};

// The places in the ascending draws of the 2.5%, 50% and 97.5% quantiles
// and of the order statistics one standard error below and above each,
// which depend on the number of draws alone.
struct QuantilePlaces {
    std::size_t at[3], lo[3], hi[3];
};
QuantilePlaces PlacesOfDraws(std::size_t count);

// draws (count of them, at least one) is reordered.
ExactFigures FiguresOfDraws(std::vector<double>& draws, const QuantilePlaces& places);

// Whether the fast paths are taken (the default): a draw of the uniform
// prior on rho kept with probability 1 - rho^2 itself rather than its first
// power, the blocks' generators jumped to their streams once and kept for
// the next reference, and the order statistics of FiguresOfDraws from
// windows that a sample of the draws places, in two passes, rather than by
// selection. Off: the plain way, which the tests hold the fast paths
// against bit for bit.
void UseExactFastPaths(bool use);

// Which posterior moments exist under the flat priors on the scales. The
// marginal density of a scale falls like sigma^-(n-1), so its k-th moment
// exists for k < n - 2; the means and mu1 - mu2 are normal given the scales
// with spreads of that order, and sigma1/sigma2 is large where sigma1 is.
// So with n = 3 none of their means exists, with n <= 4 none of their
// standard deviations. rho is bounded; d_z is (mu1 - mu2) / tau plus a
// normal of variance 1/n, tau the standard deviation of x - y, whose
// posterior density vanishes faster than any power as tau falls to 0 while
// the differences spread: every moment of d_z exists.
struct MomentsExist {
    bool mean = true, sd = true;
};
MomentsExist MomentsOfScaleLikeRows(long long n);

}  // namespace Kestrane
