// The data as the likelihood sees it: the count and five raw sums of a data
// set, and the bivariate normal log-likelihood evaluated from them in constant
// time. Shared by the sampler (ten evaluations per iteration) and the data
// check that refuses values whose sums overflow. Plain values, no state.
#pragma once

#include <cmath>

#include "cmmn/Elementary.h"

namespace Kestrane {

// Raw (uncentred) sums over the rows (x1, x2) of a data set; all 0 when n <= 0.
struct SufficientStats {
    int n = 0;
    double sumX1 = 0, ssumX1 = 0, sumX2 = 0, ssumX2 = 0, sumX1X2 = 0;
};

// The sums of the n rows of X (X[i][0] is x1, X[i][1] is x2), each summed in
// row order, of x1 - shift1 and x2 - shift2: the same bits as the sums of
// rows that hold the shifted values. x - 0 is x bit for bit.
SufficientStats ComputeSufficientStats(int n, const double* const* X, double shift1 = 0, double shift2 = 0);

// Log-likelihood of the data without the constant -n ln(2 pi), in a fixed
// operation order that decides every accept or reject of the chain bit for
// bit; guards nothing. sgm1 and sgm2 are standard deviations, r the
// correlation. It is exactly the composition of the parts below.
double LogL(const SufficientStats& s, double mu1, double mu2, double sgm1, double sgm2, double r);

// LogL's intermediate values, each a pure function of the arguments it takes
// and computed with exactly LogL's operations. A caller that keeps a part
// while its arguments stay the same, and composes as LogL does, gets LogL's
// value bit for bit.
}  // namespace Kestrane

namespace Kestrane::logl {

inline double LogSgm1(const SufficientStats& s, double sgm1)
{
    return cmmn::log(sgm1) * static_cast<double>(-s.n);
}
inline double LogSgm2(const SufficientStats& s, double sgm2)
{
    return cmmn::log(sgm2) * static_cast<double>(s.n);
}
inline double OneMinusR2(double r)
{
    return 1 - r * r;
}
inline double LogW(const SufficientStats& s, double w)
{
    return cmmn::log(w) * (static_cast<double>(s.n) * 0.5);
}
// The three logarithm terms: -n ln(sgm1) - n ln(sgm2) - (n / 2) ln(w).
inline double LogTerms(double logSgm1, double logSgm2, double logW)
{
    return (logSgm1 - logSgm2) - logW;
}
inline double A1(const SufficientStats& s, double mu1)
{
    return (s.ssumX1 - (mu1 * 2) * s.sumX1) + (mu1 * mu1) * static_cast<double>(s.n);
}
inline double B(const SufficientStats& s, double mu1, double mu2)
{
    return ((s.sumX1X2 - s.sumX2 * mu1) - s.sumX1 * mu2) + (static_cast<double>(s.n) * mu1) * mu2;
}
inline double A2(const SufficientStats& s, double mu2)
{
    return (s.ssumX2 - (mu2 * 2) * s.sumX2) + (mu2 * mu2) * static_cast<double>(s.n);
}
// a - Q / (w * 2), Q = (A1 / (sgm1 sgm1) - B (r * 2) / (sgm1 sgm2)) + A2 / (sgm2 sgm2),
// from its parts: q1 = A1 / (sgm1 sgm1), cross = (B (r * 2)) / (sgm1 sgm2),
// q2 = A2 / (sgm2 sgm2) and w2 = w * 2.
inline double Compose(double a, double q1, double cross, double q2, double w2)
{
    return a - ((q1 - cross) + q2) / w2;
}

}  // namespace Kestrane::logl
