#include "diagnostics/Distributions.h"

#include <cmath>
#include <limits>

#include "cmmn/Elementary.h"

namespace Kestrane {

namespace {

// Split points of AS 241: |p - 1/2| <= 0.425 is the central rational
// approximation, beyond it r = sqrt(-log(min(p, 1 - p))) picks one of two tails.
constexpr double kCentral = 0.425;
constexpr double kCentralR = 0.180625;  // 0.425^2
constexpr double kTailSplit = 5.0;

constexpr int kMaxFractionTerms = 10000;
constexpr double kFractionTiny = 1e-300;
constexpr int kBisections = 200;

double CentralQuantile(double q)
{
    const double r = kCentralR - q * q;
    return q *
           (((((((r * 2509.0809287301226727 + 33430.575583588128105) * r + 67265.770927008700853) * r +
                45921.953931549871457) *
                   r +
               13731.693765509461125) *
                  r +
              1971.5909503065514427) *
                 r +
             133.14166789178437745) *
                r +
            3.387132872796366608) /
           (((((((r * 5226.495278852545925 + 28729.085735721942674) * r + 39307.89580009271061) * r +
                21213.794301586595867) *
                   r +
               5394.1960214247511077) *
                  r +
              687.1870074920579083) *
                 r +
             42.313330701600911252) *
                r +
            1.);
}

// r = sqrt(-log(tail probability)), r > sqrt(-log(0.075)).
double TailQuantile(double r)
{
    if (r <= kTailSplit) {
        r += -1.6;
        return (((((((r * 7.7454501427834140764e-4 + .0227238449892691845833) * r + .24178072517745061177) *
                        r +
                    1.27045825245236838258) *
                       r +
                   3.64784832476320460504) *
                      r +
                  5.7694972214606914055) *
                     r +
                 4.6303378461565452959) *
                    r +
                1.42343711074968357734) /
               (((((((r * 1.05075007164441684324e-9 + 5.475938084995344946e-4) * r +
                     .0151986665636164571966) *
                        r +
                    .14810397642748007459) *
                       r +
                   .68976733498510000455) *
                      r +
                  1.6763848301838038494) *
                     r +
                 2.05319162663775882187) *
                    r +
                1.);
    }
    r += -5.;
    return (((((((r * 2.01033439929228813265e-7 + 2.71155556874348757815e-5) * r + .0012426609473880784386) *
                    r +
                .026532189526576123093) *
                   r +
               .29656057182850489123) *
                  r +
              1.7848265399172913358) *
                 r +
             5.4637849111641143699) *
                r +
            6.6579046435011037772) /
           (((((((r * 2.04426310338993978564e-15 + 1.4215117583164458887e-7) * r + 1.8463183175100546818e-5) *
                    r +
                7.868691311456132591e-4) *
                   r +
               .0148753612908506148525) *
                  r +
              .13692988092273580531) *
                 r +
             .59983220655588793769) *
                r +
            1.);
}

// The continued fraction of I_x(a, b) / (x^a (1 - x)^b / (a B(a, b))),
// which converges fast for x < (a + 1) / (a + b + 2).
double BetaFraction(double x, double a, double b)
{
    const double qab = a + b;
    const double qap = a + 1.0;
    const double qam = a - 1.0;
    const auto awayFromZero = [](double v) { return std::fabs(v) < kFractionTiny ? kFractionTiny : v; };
    double c = 1.0;
    double d = 1.0 / awayFromZero(1.0 - qab * x / qap);
    double h = d;
    // One Lentz step with the next partial numerator; returns the factor
    // by which the convergent changed.
    const auto step = [&](double numerator) {
        d = 1.0 / awayFromZero(1.0 + numerator * d);
        c = awayFromZero(1.0 + numerator / c);
        const double del = d * c;
        h *= del;
        return del;
    };
    for (int m = 1; m <= kMaxFractionTerms; ++m) {
        const double m2 = 2.0 * m;
        step(m * (b - m) * x / ((qam + m2) * (a + m2)));
        const double del = step(-(a + m) * (qab + m) * x / ((a + m2) * (qap + m2)));
        if (std::fabs(del - 1.0) <= std::numeric_limits<double>::epsilon())
            break;
    }
    return h;
}

}  // namespace

double NormalQuantile(double p)
{
    if (std::isnan(p) || p < 0 || p > 1)
        return std::numeric_limits<double>::quiet_NaN();
    if (p == 0)
        return -std::numeric_limits<double>::infinity();
    if (p == 1)
        return std::numeric_limits<double>::infinity();
    const double q = p - 0.5;
    if (std::fabs(q) <= kCentral)
        return CentralQuantile(q);
    const double tail = q < 0 ? p : 1.0 - p;
    const double z = TailQuantile(std::sqrt(-cmmn::log(tail)));
    return q < 0 ? -z : z;
}

double BetaCdf(double x, double a, double b)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    const double front = cmmn::exp(cmmn::lgamma(a + b) - cmmn::lgamma(a) - cmmn::lgamma(b) +
                                   a * cmmn::log(x) + b * cmmn::log1p(-x));
    if (x < (a + 1.0) / (a + b + 2.0))
        return front * BetaFraction(x, a, b) / a;
    return 1.0 - front * BetaFraction(1.0 - x, b, a) / b;
}

double BetaQuantile(double p, double a, double b)
{
    if (std::isnan(p) || std::isnan(a) || std::isnan(b) || p < 0 || p > 1)
        return std::numeric_limits<double>::quiet_NaN();
    double lo = 0, hi = 1;
    for (int i = 0; i < kBisections; ++i) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi)
            break;
        if (BetaCdf(mid, a, b) < p)
            lo = mid;
        else
            hi = mid;
    }
    return lo + (hi - lo) / 2;
}

}  // namespace Kestrane
