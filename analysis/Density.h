// The density of one parameter's sorted draws as a density window draws it:
// the default bandwidth text, the 1001-point kernel grid, its vertical scale,
// the mode and the 95% limits. Shared by the windows and the batch tool,
// which hand in the posterior whose draws they draw.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cmmn/NumberFormat.h"
#include "cmmn/Param.h"
#include "cmmn/Workers.h"
#include "report/LineSink.h"

namespace Kestrane {

inline constexpr int kGridIntervals = 1000;  // 1001 grid points

class Posterior;

// Largest minus smallest draw of p; the posterior has draws.
double DrawRange(const Posterior& posterior, Param p);

// (hi - lo) / 50 with three decimals; where that reads back as zero, with
// 2 - floor(log10(range / 50)) decimals instead (three significant digits).
std::string DefaultBandwidthText(double range, const cmmn::NumberLocale& loc = cmmn::UserNumberLocale());

struct DensityCurve {
    double lo = 0, hi = 0, range = 0;
    std::vector<double> grid;     // kGridIntervals + 1 values at lo + i * range / 1000
    double top = 0;               // 1.1 times the largest grid value
    int modeIndex = 0;            // lowest index of the largest value
    double mode = 0;              // (modeIndex / 1000) * range + lo
    double lower = 0, upper = 0;  // draws at floor(0.025 n) and floor(0.975 n)
};

// s sorted ascending (no NaN), n >= 1, h > 0. The grid points are shared
// among `threads` threads; the curve is the same for every count.
DensityCurve ComputeDensity(const double* s, int n, double h, unsigned threads = cmmn::Workers());

// The mode of ComputeDensity(s, n, h), bit for bit, without computing most
// of the grid (cmmn::k_smoother_grid_argmax).
double ComputeDensityMode(const double* s, int n, double h);

// The bandwidth a density window opens with over draws of this range:
// DefaultBandwidthText read back as the window reads its width box. None
// when the draws have no range.
std::optional<double> DefaultBandwidthOf(double range,
                                         const cmmn::NumberLocale& loc = cmmn::UserNumberLocale());
// The same for p's draws.
std::optional<double> DefaultBandwidth(const Posterior& posterior, Param p,
                                       const cmmn::NumberLocale& loc = cmmn::UserNumberLocale());

// One drawing's numbers: the curve of p's sorted draws at bandwidth h
// (h > 0, positive range), and its density block appended to the report
// when there is one. Every density drawing of both programs goes through it.
// The mu1 curve the posterior prepared is taken where h is its bandwidth:
// the same curve, bit for bit, as computing it again.
DensityCurve DrawDensity(LineSink* fout, const Posterior& posterior, Param p, double h);

// The density block DrawDensity(&fout, posterior, p, h) appends, for a
// caller that needs no curve: the same bytes, from the mode alone.
void WriteDensityBlockOf(LineSink& fout, const Posterior& posterior, Param p, double h);

}  // namespace Kestrane
