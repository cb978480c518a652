#include "analysis/Density.h"

#include <cmath>

#include "analysis/Posterior.h"
#include "cmmn/Elementary.h"
#include "cmmn/k_smoother.h"
#include "cmmn/qSort.h"
#include "report/Report.h"

namespace Kestrane {

double DrawRange(const Posterior& posterior, Param p)
{
    const std::vector<double>& s = posterior.Sorted(p);
    return s.back() - s.front();
}

std::string DefaultBandwidthText(double range, const cmmn::NumberLocale& loc)
{
    const double h = range / 50;
    std::string text = cmmn::FormatFixed(h, 3, loc);
    const auto back = cmmn::ParseNumber(text, loc);
    if (back && *back == 0.0 && h > 0 && std::isfinite(h)) {
        // Three decimals lose a width below 0.0005; three significant
        // digits keep the density drawable.
        const int decimals = 2 - static_cast<int>(std::floor(cmmn::log10(h)));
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

std::optional<double> DefaultBandwidthOf(double range, const cmmn::NumberLocale& loc)
{
    if (!(range > 0))
        return std::nullopt;
    const auto h = cmmn::ParseNumber(DefaultBandwidthText(range, loc), loc);
    if (!h || !(*h > 0))
        return std::nullopt;
    return h;
}

std::optional<double> DefaultBandwidth(const Posterior& posterior, Param p, const cmmn::NumberLocale& loc)
{
    return DefaultBandwidthOf(DrawRange(posterior, p), loc);
}

DensityCurve DrawDensity(LineSink* fout, const Posterior& posterior, Param p, double h)
{
    const DensityCurve* prepared = p == Param::Mu1 ? posterior.PreparedMu1(h) : nullptr;
    DensityCurve curve =
        prepared != nullptr ? *prepared : ComputeDensity(posterior.Sorted(p).data(), posterior.Draws(), h);
    if (fout != nullptr)
        report::WriteDensityBlock(*fout, p, h, curve.mode);
    return curve;
}

void WriteDensityBlockOf(LineSink& fout, const Posterior& posterior, Param p, double h)
{
    const DensityCurve* prepared = p == Param::Mu1 ? posterior.PreparedMu1(h) : nullptr;
    const double mode = prepared != nullptr
                            ? prepared->mode
                            : ComputeDensityMode(posterior.Sorted(p).data(), posterior.Draws(), h);
    report::WriteDensityBlock(fout, p, h, mode);
}

}  // namespace Kestrane
