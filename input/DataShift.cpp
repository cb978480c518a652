#include "input/DataShift.h"

#include <cmath>

#include "cmmn/Elementary.h"
#include "cmmn/NumberFormat.h"

namespace Kestrane {

namespace {

// The unit roundoff of a double, 2^-53.
constexpr double kUnitRoundoff = 0x1p-53;

// The rounding of evaluating LogL's A1, A2 or B near the means, in units of
// kUnitRoundoff times n |m m'|: the product with the sum, the difference,
// the square and its product with n each round once at about n m m' (five
// units), and the rest is slack.
constexpr double kEvaluationUnits = 8;

// 10^k: exact for 0 <= k <= 22, and for the powers beyond as the repeated
// products round, the same bits every time.
double PowerOfTen(int k)
{
    double p = 1;
    for (int i = 0; i < (k < 0 ? -k : k); ++i)
        p *= 10;
    return k < 0 ? 1 / p : p;
}

// True where a raw sum `raw` of squared deviations or products, which the
// two-pass sums make `centred`, misses it by more than the tolerance of
// `scale`, or might elsewhere near the means, where rounding of up to
// `rounding` could.
bool Unresolved(double raw, double centred, double scale, double rounding)
{
    const double allowed = kSpreadTolerance * scale;
    return !(std::fabs(raw - centred) <= allowed) || !(rounding <= allowed);
}

}  // namespace

double RoundShift(double mean, double sd)
{
    if (!(sd > 0) || !std::isfinite(sd) || !std::isfinite(mean))
        return 0;
    // The decimal exponent of sd: 10^k <= sd < 10^(k + 1). log10 gives it
    // to within one; the comparisons settle it.
    int k = static_cast<int>(std::floor(cmmn::log10(sd)));
    while (k > -330 && PowerOfTen(k) > sd)
        --k;
    while (k < 330 && PowerOfTen(k + 1) <= sd)
        ++k;
    if (k >= 0) {
        const double step = PowerOfTen(k);
        return std::round(mean / step) * step;
    }
    // Dividing the whole number of steps by 10^-k rounds once, to the double
    // nearest the decimal; multiplying by an inexact 10^k would not.
    const double perUnit = PowerOfTen(-k);
    return std::round(mean * perUnit) / perUnit;
}

DataShift ChooseShift(const SufficientStats& raw, const DataSummary& sum)
{
    const double n = raw.n;
    const double d = n - 1;
    const double sxx = (sum.s1 * sum.s1) * d;
    const double syy = (sum.s2 * sum.s2) * d;
    const double sxy = ((sum.r * sum.s1) * sum.s2) * d;
    const double rounding = kEvaluationUnits * kUnitRoundoff * n;
    const bool x = Unresolved(logl::A1(raw, sum.m1), sxx, sxx, rounding * (sum.m1 * sum.m1));
    const bool y = Unresolved(logl::A2(raw, sum.m2), syy, syy, rounding * (sum.m2 * sum.m2));
    const bool xy = Unresolved(logl::B(raw, sum.m1, sum.m2), sxy, (sum.s1 * sum.s2) * d,
                               rounding * std::fabs(sum.m1 * sum.m2));
    // Where only the products miss, shifting the variable whose mean lies
    // more standard deviations from zero brings their rounding down to
    // that of the other's squares, which hold.
    const bool firstFarther = std::fabs(sum.m1) / sum.s1 >= std::fabs(sum.m2) / sum.s2;
    DataShift shift;
    if (x || (xy && !y && firstFarther))
        shift.x = RoundShift(sum.m1, sum.s1);
    if (y || (xy && !x && !firstFarther))
        shift.y = RoundShift(sum.m2, sum.s2);
    return shift;
}

SamplerData SamplerDataOf(const DataSet& data, const DataSummary& sum)
{
    SamplerData s{{}, sum, ComputeSufficientStats(data.n(), data.X())};
    s.shift = ChooseShift(s.stats, sum);
    if (s.shift.Any()) {
        s.summary = Summarise(data, s.shift.x, s.shift.y);
        s.stats = ComputeSufficientStats(data.n(), data.X(), s.shift.x, s.shift.y);
    }
    return s;
}

DataShift SamplerShift(const DataSet& data, const DataSummary& sum)
{
    return ChooseShift(ComputeSufficientStats(data.n(), data.X()), sum);
}

DataError ShiftNotice(const std::string& path, const DataShift& shift)
{
    const DataErrorCode code = shift.x == 0   ? DataErrorCode::ShiftedSecond
                               : shift.y == 0 ? DataErrorCode::ShiftedFirst
                                              : DataErrorCode::ShiftedBoth;
    std::vector<std::string> values{path};
    if (shift.x != 0)
        values.push_back(cmmn::FormatGeneral(shift.x));
    if (shift.y != 0)
        values.push_back(cmmn::FormatGeneral(shift.y));
    return MakeDataError(code, 0, std::move(values));
}

}  // namespace Kestrane
