/*
 * Turns posterior draws and data pairs into the items of a scatter picture with ellipses. The
 * layout first averages the chains, then widens one data-unit range over the mean's outer ellipse,
 * the outer edge of the draws' band and the pairs. Only then are the axes fitted, and their maps
 * carry every shape from data units to pixels. Items are added in painting order: band, dots, mean
 * ellipses, then the axes. The helpers work purely in data units and share no state.
 */
#include "pictures/DataGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "cmmn/Elementary.h"
#include "cmmn/MessageForm.h"
#include "pictures/AxesGeometry.h"

namespace Kestrane {

namespace {

// Shares of the distribution inside the two mean ellipses; kOuter also sets the band's ellipses
// and the range of the axes.
constexpr double kInner = 0.5;
constexpr double kOuter = 0.95;

// The chain must hold a draw: an empty one divides 0 by 0 and gives NaN.
double Mean(const std::vector<double>& chain)
{
    double sum = 0;
    for (double v : chain)
        sum += v;
    return sum / static_cast<double>(chain.size());
}

}  // namespace

ParamValues PosteriorMeans(const ParamChains& chains)
{
    ParamValues means;
    for (Param p : kParams)
        means[p] = Mean(chains[p]);
    return means;
}

// No bounds check: i must be below the length of each of the five chains.
ParamValues DrawAt(const ParamChains& chains, std::size_t i)
{
    ParamValues draw;
    for (Param p : kParams)
        draw[p] = chains[p][i];
    return draw;
}

std::vector<PointF> EllipsePoints(const ParamValues& b, double p)
{
    // x = mu1 + sgm1 z1, y = mu2 + sgm2 (rho z1 + sqrt(1 - rho^2) z2) for
    // (z1, z2) on the circle of radius r, whose Mahalanobis distance is r.
    const double r = std::sqrt(-2 * cmmn::log(1 - p));
    // Rounding can put rho a hair beyond 1 in size; the floor at 0 keeps the root from turning
    // NaN, and the ellipse then collapses to a line.
    const double across = std::sqrt(std::max(0.0, 1 - b[Param::Rho] * b[Param::Rho]));
    std::vector<PointF> points;
    points.reserve(kEllipsePoints + 1);
    for (int k = 0; k < kEllipsePoints; ++k) {
        const double t = 2 * std::numbers::pi * k / kEllipsePoints;
        const double z1 = r * cmmn::cos(t), z2 = r * cmmn::sin(t);
        points.push_back({b[Param::Mu1] + b[Param::Sgm1] * z1,
                          b[Param::Mu2] + b[Param::Sgm2] * (b[Param::Rho] * z1 + across * z2)});
    }
    // A copy of the first point closes the outline exactly, where the sine of a rounded full turn
    // would miss it slightly.
    points.push_back(points.front());
    return points;
}

// Multiplying before dividing spreads the remainder: 250 draws with most = 100 give 0, 2, 5, 7 and
// so on up to 247. With no draws m is 0, the loop never runs and nothing is divided by it.
std::vector<std::size_t> EvenlySpaced(std::size_t draws, std::size_t most)
{
    const std::size_t m = std::min(draws, most);
    std::vector<std::size_t> iterations;
    for (std::size_t k = 0; k < m; ++k)
        iterations.push_back(k * draws / m);
    return iterations;
}

// Iterations are picked from the length of the Mu1 chain and used for all five, so the chains must
// be equally long.
EllipseBand DrawsBand(const ParamChains& chains, const ParamValues& mean, double p)
{
    const double r2 = -2 * cmmn::log(1 - p);
    const std::vector<std::size_t> draws = EvenlySpaced(chains[Param::Mu1].size(), kFaintEllipses);
    EllipseBand band;
    std::vector<double> crossings;
    for (int k = 0; k <= kBandRays; ++k) {
        // The remainder gives the last ray the very angle of the first, so both edges close
        // without a gap.
        const double t = 2 * std::numbers::pi * (k % kBandRays) / kBandRays;
        const double ux = cmmn::cos(t), uy = cmmn::sin(t);
        crossings.clear();
        for (std::size_t i : draws) {
            const ParamValues b = DrawAt(chains, i);
            // The point centre + s u in the draw's standard units: (z1, z2)
            // with z1 = (x - mu1) / sgm1, z2 = ((y - mu2) / sgm2 - rho z1) /
            // sqrt(1 - rho^2); its Mahalanobis distance squared is z1^2 + z2^2,
            // a quadratic in s whose larger root is where the ray leaves the
            // ellipse.
            const double across = std::sqrt(std::max(1e-300, 1 - b[Param::Rho] * b[Param::Rho]));
            // d1 and d2 are the ray's start, e1 and e2 its change per unit of s, both in the
            // draw's standard units; d2 needs d1 and e2 needs e1.
            const double d1 = (mean[Param::Mu1] - b[Param::Mu1]) / b[Param::Sgm1];
            const double e1 = ux / b[Param::Sgm1];
            const double d2 =
                ((mean[Param::Mu2] - b[Param::Mu2]) / b[Param::Sgm2] - b[Param::Rho] * d1) / across;
            const double e2 = (uy / b[Param::Sgm2] - b[Param::Rho] * e1) / across;
            const double a = e1 * e1 + e2 * e2, half = d1 * e1 + d2 * e2, c = d1 * d1 + d2 * d2 - r2;
            // With half the linear coefficient in `half`, the roots are (-half ± sqrt(disc)) / a.
            // A negative disc means that the line misses this draw's ellipse.
            const double disc = half * half - a * c;
            if (a <= 0 || disc < 0)
                continue;
            const double root = (-half + std::sqrt(disc)) / a;
            // When the mean lies outside a draw's ellipse, both roots can be negative: the ellipse
            // is behind the ray and adds no crossing.
            if (root > 0)
                crossings.push_back(root);
        }
        // The middle 95% of where the draws' ellipses cross the ray, by the
        // program's quantile rule: a single outlying draw moves neither edge.
        double nearest = 0, farthest = 0;
        // A ray without crossings leaves both edges at the posterior mean.
        if (!crossings.empty()) {
            std::sort(crossings.begin(), crossings.end());
            const auto at = [&crossings](double q) {
                return crossings[std::min(
                    crossings.size() - 1,
                    static_cast<std::size_t>(static_cast<double>(crossings.size()) * q))];
            };
            // With 100 crossings the indices are 2 and 97, the third smallest and the third
            // largest.
            nearest = at(kBandLower);
            farthest = at(kBandUpper);
        }
        band.inner.push_back({mean[Param::Mu1] + nearest * ux, mean[Param::Mu2] + nearest * uy});
        band.outer.push_back({mean[Param::Mu1] + farthest * ux, mean[Param::Mu2] + farthest * uy});
    }
    return band;
}

std::string DataTitle(int pairs, const PictureWords& words)
{
    return cmmn::FillForm(words.dataTitle, {std::to_string(pairs)});
}

DataPicture LayoutDataPicture(int pw, int ph, const DataSet& data, const ParamChains& chains,
                              const std::string& xName, const std::string& yName, const TextMeasure& measure,
                              const cmmn::NumberLocale& loc, const PictureWords& words)
{
    const ParamValues mean = PosteriorMeans(chains);
    const double reach = std::sqrt(-2 * cmmn::log(1 - kOuter));
    AxesRequest request;
    const std::string pairs = std::to_string(data.n());
    request.titles = {DataTitle(data.n(), words), cmmn::FillForm(words.dataMiddleTitle, {pairs}),
                      cmmn::FillForm(words.dataShortTitle, {pairs}), words.dataTinyTitle};
    request.xTitle = xName.empty() ? "x" : xName;
    request.yTitle = yName.empty() ? "y" : yName;
    request.cutAxisTitles = true;
    // The data, the posterior mean's 95% ellipse and the band of the draws'
    // ellipses, each whole inside the frame.
    request.xMin = mean[Param::Mu1] - mean[Param::Sgm1] * reach;
    request.xMax = mean[Param::Mu1] + mean[Param::Sgm1] * reach;
    request.yMin = mean[Param::Mu2] - mean[Param::Sgm2] * reach;
    request.yMax = mean[Param::Mu2] + mean[Param::Sgm2] * reach;
    const EllipseBand band = DrawsBand(chains, mean, kOuter);
    for (const PointF& q : band.outer) {
        request.xMin = std::min(request.xMin, q.x);
        request.xMax = std::max(request.xMax, q.x);
        request.yMin = std::min(request.yMin, q.y);
        request.yMax = std::max(request.yMax, q.y);
    }
    for (int i = 0; i < data.n(); ++i) {
        request.xMin = std::min(request.xMin, data.row(i)[0]);
        request.xMax = std::max(request.xMax, data.row(i)[0]);
        request.yMin = std::min(request.yMin, data.row(i)[1]);
        request.yMax = std::max(request.yMax, data.row(i)[1]);
    }
    // The range must be complete here, since the maps used below come from these axes.
    Axes axes = FitAxes(pw, ph, request, measure, loc);
    const auto pixel = [&](PointF v) { return PointF{axes.x(v.x), axes.y(v.y)}; };
    const auto pixels = [&](std::vector<PointF> points) {
        for (PointF& p : points)
            p = pixel(p);
        return points;
    };

    DataPicture picture;
    const double pen = LinePen(axes.pixels);
    // The band as one area: around the outer edge, then back along the inner.
    ChartArea spread{pixels(band.outer), Ink::Faint};
    for (auto q = band.inner.rbegin(); q != band.inner.rend(); ++q)
        spread.outline.push_back(pixel(*q));
    picture.band = spread.outline;
    picture.chart.items.push_back(std::move(spread));
    // The radius follows the text size, 4 pixels at size 24, and stops shrinking at 1.5.
    ChartDots dots{{}, std::max(1.5, axes.pixels / 6.0), Ink::Data};
    PixelSieve sieve;
    for (int i = 0; i < data.n(); ++i) {
        const PointF p = pixel({data.row(i)[0], data.row(i)[1]});
        if (sieve.Keep(p))
            dots.centres.push_back(p);
    }
    // Counted before the move below takes the centres away.
    picture.dots = dots.centres.size();
    picture.chart.items.push_back(std::move(dots));
    for (double p : {kOuter, kInner})
        picture.chart.items.push_back(ChartLine{pixels(EllipsePoints(mean, p)), 1.5 * pen, Ink::Ellipse});
    // Last, because the pixel lambdas refer to `axes`, which this move gives up.
    AddAxes(picture, std::move(axes));
    return picture;
}

}  // namespace Kestrane
