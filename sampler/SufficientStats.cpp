#include "sampler/SufficientStats.h"

namespace Kestrane {

SufficientStats ComputeSufficientStats(int n, const double* const* X, double shift1, double shift2)
{
    SufficientStats s;
    s.n = n;
    for (int i = 0; i < n; ++i) {
        const double x1 = X[i][0] - shift1;
        const double x2 = X[i][1] - shift2;
        s.sumX1 += x1;
        s.ssumX1 += x1 * x1;
        s.sumX2 += x2;
        s.ssumX2 += x2 * x2;
        s.sumX1X2 += x2 * x1;
    }
    return s;
}

// Differences of this value at the same data are all the sampler uses, so
// the constant -n ln(2 pi) is left out.
double LogL(const SufficientStats& s, double mu1, double mu2, double sgm1, double sgm2, double r)
{
    const double w = logl::OneMinusR2(r);
    const double a = logl::LogTerms(logl::LogSgm1(s, sgm1), logl::LogSgm2(s, sgm2), logl::LogW(s, w));
    const double q1 = logl::A1(s, mu1) / (sgm1 * sgm1);
    const double cross = (logl::B(s, mu1, mu2) * (r * 2)) / (sgm1 * sgm2);
    const double q2 = logl::A2(s, mu2) / (sgm2 * sgm2);
    return logl::Compose(a, q1, cross, q2, w * 2);
}

}  // namespace Kestrane
