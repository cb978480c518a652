// The two quantile functions the chain diagnostics need: that of the
// standard normal distribution (for rank normalisation) and that of the beta
// distribution (for the Monte Carlo error of a quantile), with the regularised
// incomplete beta function behind the latter. Pure functions of doubles.
#pragma once

namespace Kestrane {

// Wichura's algorithm AS 241: about 16 significant digits for p in (0, 1);
// -inf at 0, +inf at 1, NaN outside [0, 1].
double NormalQuantile(double p);

// I_x(a, b) for a, b > 0 and x in [0, 1], by Lentz's continued fraction.
double BetaCdf(double x, double a, double b);

// The x in [0, 1] with I_x(a, b) = p, by bisection to the last bit.
double BetaQuantile(double p, double a, double b);

}  // namespace Kestrane
