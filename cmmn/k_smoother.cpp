#include "cmmn/k_smoother.h"

#include <cmath>

namespace cmmn {

// Samples at a distance of 4 * sgm or more contribute nothing (strict test),
// and the cut kernel is not rescaled: the estimate integrates to about
// 0.99994, not 1. The sum runs in index order, so the result depends on the
// samples' order only through rounding.
double k_smoother(double x, const double* samples, int N, double sgm)
{
    // sqrt(2 pi), with 2 pi formed as 8 * atan(1).
    static const double sqrt2pi = std::sqrt(8 * std::atan(1.0));

    double sum = 0;
    const double cut = 4 * sgm;
    for (int i = 0; i < N; ++i) {
        const double d = x - samples[i];
        if (std::fabs(d) < cut) {
            const double z = d / sgm;
            sum += std::exp(-0.5 * (z * z));
        }
    }
    return sum / (sqrt2pi * (static_cast<double>(N) * sgm));
}

}  // namespace cmmn
