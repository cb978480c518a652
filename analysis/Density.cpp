#include "analysis/Density.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "cmmn/cmmn.h"
#include "cmmn/k_smoother.h"
#include "cmmn/qSort.h"
#include "report/Report.h"

namespace Kestrane {

const std::vector<double>& SampleArray(Param p)
{
    return cmmn::SampleStore(p);
}

double DrawRange(Param p)
{
    const std::vector<double>& s = SampleArray(p);
    return s[static_cast<std::size_t>(cmmn::n_data - 1)] - s[0];
}

std::string DefaultBandwidthText(double range, const cmmn::NumberLocale& loc)
{
    const double h = range / 50;
    std::string text = cmmn::FormatFixed(h, 3, loc);
    const auto back = cmmn::ParseNumber(text, loc);
    if (back && *back == 0.0 && h > 0 && std::isfinite(h)) {
        // Three decimals lose a width below 0.0005; three significant
        // digits keep the density drawable.
        const int decimals = 2 - static_cast<int>(std::floor(std::log10(h)));
        text = cmmn::FormatFixed(h, decimals, loc);
    }
    return text;
}

namespace {

// The grid's points: lo + i * range / 1000, formed as the window forms them.
std::vector<double> GridPoints(double lo, double range)
{
    std::vector<double> xs(kGridIntervals + 1);
    for (int i = 0; i <= kGridIntervals; ++i)
        xs[static_cast<std::size_t>(i)] = (i * range) / kGridIntervals + lo;
    return xs;
}

double ModeAt(int modeIndex, double lo, double range)
{
    return (modeIndex / static_cast<double>(kGridIntervals)) * range + lo;
}

}  // namespace

DensityCurve ComputeDensity(const double* s, int n, double h, unsigned threads)
{
    DensityCurve c;
    c.lo = s[0];
    c.hi = s[n - 1];
    c.range = c.hi - c.lo;
    const std::vector<double> xs = GridPoints(c.lo, c.range);
    c.grid.resize(kGridIntervals + 1);
    cmmn::k_smoother_grid(xs.data(), c.grid.data(), kGridIntervals + 1, s, n, h, threads);

    c.top = c.grid[0];
    for (int i = 1; i <= kGridIntervals; ++i)
        if (c.grid[static_cast<std::size_t>(i)] > c.top)
            c.top = c.grid[static_cast<std::size_t>(i)];
    c.top = c.top * 1.1;

    // Only a strictly greater value moves the mode: the lowest of equal maxima wins.
    int m = 0;
    for (int k = 0; k <= kGridIntervals; ++k)
        if (c.grid[static_cast<std::size_t>(m)] < c.grid[static_cast<std::size_t>(k)])
            m = k;
    c.modeIndex = m;
    c.mode = ModeAt(m, c.lo, c.range);

    c.lower = cmmn::Quantile(s, n, 0.025);
    c.upper = cmmn::Quantile(s, n, 0.975);
    return c;
}

double ComputeDensityMode(const double* s, int n, double h)
{
    const double lo = s[0];
    const double range = s[n - 1] - lo;
    const std::vector<double> xs = GridPoints(lo, range);
    return ModeAt(cmmn::k_smoother_grid_argmax(xs.data(), kGridIntervals + 1, s, n, h), lo, range);
}

std::optional<double> DefaultBandwidth(Param p, const cmmn::NumberLocale& loc)
{
    const double range = DrawRange(p);
    if (!(range > 0))
        return std::nullopt;
    const auto h = cmmn::ParseNumber(DefaultBandwidthText(range, loc), loc);
    if (!h || !(*h > 0))
        return std::nullopt;
    return h;
}

namespace {

// A curve computed by PrepareDensity, with what it was computed from: the
// parameter, the bandwidth's bits, and the draws' address, count and range,
// so that a store filled anew in any way does not match. Taken at most once.
struct PreparedCurve {
    bool valid = false;
    Param p = Param::Mu1;
    std::uint64_t h = 0;
    const double* draws = nullptr;
    int n = 0;
    std::uint64_t lo = 0, hi = 0;
    DensityCurve curve;
};

PreparedCurve& Prepared()
{
    static PreparedCurve prepared;
    return prepared;
}

bool Matches(const PreparedCurve& c, Param p, double h)
{
    const std::vector<double>& s = SampleArray(p);
    return c.valid && c.p == p && c.h == std::bit_cast<std::uint64_t>(h) && c.draws == s.data() &&
           c.n == cmmn::n_data && cmmn::n_data > 0 && c.lo == std::bit_cast<std::uint64_t>(s.front()) &&
           c.hi == std::bit_cast<std::uint64_t>(s[static_cast<std::size_t>(cmmn::n_data - 1)]);
}

}  // namespace

void PrepareDensity(Param p)
{
    ForgetPreparedDensity();
    const auto h = DefaultBandwidth(p);
    if (!h)
        return;
    const std::vector<double>& s = SampleArray(p);
    PreparedCurve& c = Prepared();
    c.curve = ComputeDensity(s.data(), cmmn::n_data, *h);
    c.p = p;
    c.h = std::bit_cast<std::uint64_t>(*h);
    c.draws = s.data();
    c.n = cmmn::n_data;
    c.lo = std::bit_cast<std::uint64_t>(s.front());
    c.hi = std::bit_cast<std::uint64_t>(s[static_cast<std::size_t>(cmmn::n_data - 1)]);
    c.valid = true;
}

void ForgetPreparedDensity()
{
    Prepared().valid = false;
    Prepared().curve = DensityCurve{};
}

DensityCurve DrawDensity(LineSink* fout, Param p, double h)
{
    DensityCurve curve;
    if (Matches(Prepared(), p, h)) {
        curve = std::move(Prepared().curve);
        ForgetPreparedDensity();
    } else {
        curve = ComputeDensity(SampleArray(p).data(), cmmn::n_data, h);
    }
    if (fout != nullptr)
        report::WriteDensityBlock(*fout, p, h, curve.mode);
    return curve;
}

void WriteDensityBlockOf(LineSink& fout, Param p, double h)
{
    double mode = 0;
    if (Matches(Prepared(), p, h)) {
        mode = Prepared().curve.mode;
        ForgetPreparedDensity();
    } else {
        mode = ComputeDensityMode(SampleArray(p).data(), cmmn::n_data, h);
    }
    report::WriteDensityBlock(fout, p, h, mode);
}

}  // namespace Kestrane
