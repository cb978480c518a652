// Where each part of the data picture goes: the pairs as dots in a frame
// with labelled axes (the table's column names, else x and y), the 50% and
// 95% ellipses of the bivariate normal at the posterior means of the five
// parameters over them, and under them as a light band the region where the
// 95% ellipses of 100 posterior draws taken at evenly spaced iterations
// lie, which shows how sure the posterior is of the ellipse. The frame takes
// in the data, the ellipses and the band whole. A pure function of the picture size,
// the data, the draws and a text measure.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "cmmn/NumberFormat.h"
#include "cmmn/Param.h"
#include "input/DataReader.h"
#include "input/DataSet.h"
#include "pictures/AxesGeometry.h"
#include "pictures/ChartGeometry.h"
#include "pictures/PictureWords.h"

namespace Kestrane {

// The main run's draws of each parameter in chain order (mu1 ... rho).
using ParamChains = PerParam<std::vector<double>>;

// The means of the five chains, each over every draw in chain order.
ParamValues PosteriorMeans(const ParamChains& chains);
// The draw at a 0-based iteration.
ParamValues DrawAt(const ParamChains& chains, std::size_t i);

// kEllipsePoints + 1 points, the last the first again, of the ellipse that
// holds the share p of the distribution: Mahalanobis distance
// sqrt(-2 ln(1 - p)) from the means, in data units.
inline constexpr int kEllipsePoints = 128;
std::vector<PointF> EllipsePoints(const ParamValues& b, double p);

// The 0-based iterations of at most `most` of n draws, evenly spaced:
// floor(k n / m) for k from 0 to m - 1, m = min(n, most). The band of the
// draws' ellipses is that of kFaintEllipses of them.
std::vector<std::size_t> EvenlySpaced(std::size_t draws, std::size_t most);
inline constexpr std::size_t kFaintEllipses = 100;

// Where the ellipses of share p of kFaintEllipses evenly spaced draws lie:
// along each of kBandRays + 1 rays from the posterior means of mu1 and mu2
// (the last the first again; rays close enough that the tips of a narrow
// ellipse stay smooth), the 2.5% and 97.5% quantiles of the points at which
// they leave the ray, in data units: the middle 95% of the ellipse's spread.
// One light area in place of a hundred overlapping lines, which no overlap
// can darken, and whose edges no single outlying draw moves.
inline constexpr int kBandRays = 512;
inline constexpr double kBandLower = 0.025, kBandUpper = 0.975;
struct EllipseBand {
    std::vector<PointF> inner, outer;
};
EllipseBand DrawsBand(const ParamChains& chains, const ParamValues& mean, double p);

struct DataPicture : FramedPicture {
    std::size_t dots = 0;      // pairs drawn: one per pixel where several fall on the same
    std::vector<PointF> band;  // the band's outline in pixels: outer edge, then inner
};

// "data: 40 pairs, 50% and 95% ellipses at the posterior mean".
std::string DataTitle(int pairs, const PictureWords& words = PictureWords::English());

// xName and yName label the axes; empty ones read "x" and "y". Every chain
// holds the same number of draws, at least one.
DataPicture LayoutDataPicture(int pw, int ph, const DataSet& data, const ParamChains& chains,
                              const std::string& xName, const std::string& yName, const TextMeasure& measure,
                              const cmmn::NumberLocale& loc = cmmn::UserNumberLocale(),
                              const PictureWords& words = PictureWords::English());

}  // namespace Kestrane
