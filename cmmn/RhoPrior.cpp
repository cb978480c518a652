#include "cmmn/RhoPrior.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "cmmn/Elementary.h"

namespace cmmn {

double LogRhoPriorDensity(const RhoPrior& prior, double rho)
{
    if (prior.Uniform())
        return -std::numbers::ln2;
    // log B(a, a) - (2a - 1) log 2 with a = 1/K, then (a - 1) log(1 - rho^2)
    // from its two factors, exact near +-1.
    const double a = 1 / prior.width;
    const double logNorm = 2 * cmmn::lgamma(a) - cmmn::lgamma(2 * a) + (2 * a - 1) * std::numbers::ln2;
    return prior.Exponent() * (cmmn::log1p(-rho) + cmmn::log1p(rho)) - logNorm;
}

std::string RhoPriorName(const RhoPrior& prior)
{
    if (prior.Uniform())
        return "uniform";
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, prior.width);
    return "beta:" + std::string(buf, r.ptr);
}

}  // namespace cmmn
