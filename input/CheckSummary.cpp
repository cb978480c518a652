#include "input/CheckSummary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

#include "input/ParseLine.h"
#include "sampler/SufficientStats.h"

namespace Kestrane {

namespace {

// Correlations closer to +-1 than this are treated as exact: collinear data
// such as y = 2x + 1 computes r a few units in the last place below 1.
constexpr double kPerfectCorrelation = 1.0 - 1e-10;

// True when column k (0 for x, 1 for y) holds one value only.
bool AllEqual(const DataSet& data, int k)
{
    for (int i = 1; i < data.n(); ++i) {
        if (data.row(i)[k] != data.row(0)[k])
            return false;
    }
    return true;
}

// Whether every pair lies on the least-squares line of y on x to within the
// rounding of its own numbers: each residual no larger than a few units in
// the last place of the largest term it is computed from. Collinear pairs
// written in decimals (y = 0.1 x + 0.3) pass; pairs whose correlation is
// merely within 1e-10 of 1 leave residuals millions of times larger.
bool OnAStraightLine(const DataSet& data, const DataSummary& sum)
{
    constexpr double kUlps = 64 * std::numeric_limits<double>::epsilon();
    const double slope = sum.r * sum.s2 / sum.s1;
    for (int i = 0; i < data.n(); ++i) {
        const double* xy = data.row(i);
        const double dy = xy[1] - sum.m2, fitted = slope * (xy[0] - sum.m1);
        const double size = std::max({std::fabs(xy[1]), std::fabs(sum.m2), std::fabs(fitted)});
        if (std::fabs(dy - fitted) > kUlps * size)
            return false;
    }
    return true;
}

}  // namespace

cmmn::Expected<void, DataError> CheckSummary(const std::string& path, const DataSet& data,
                                             const DataSummary& sum)
{
    // The codes of the first variable, then those of the second.
    const DataErrorCode noSpread[2] = {DataErrorCode::NoSpreadFirst, DataErrorCode::NoSpreadSecond};
    const DataErrorCode underflow[2] = {DataErrorCode::UnderflowFirst, DataErrorCode::UnderflowSecond};
    const DataErrorCode tooLarge[2] = {DataErrorCode::SpreadTooLargeFirst,
                                       DataErrorCode::SpreadTooLargeSecond};
    const double sds[2] = {sum.s1, sum.s2};
    for (int k = 0; k < 2; ++k) {
        if (sds[k] == 0.0)
            return FileRefusal(AllEqual(data, k) ? noSpread[k] : underflow[k], path);
        if (!std::isfinite(sds[k]))
            return FileRefusal(tooLarge[k], path);
    }
    if (!(std::fabs(sum.r) <= kPerfectCorrelation)) {
        if (OnAStraightLine(data, sum))
            return FileRefusal(DataErrorCode::PerfectCorrelation, path);
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, sum.r);
        return FileRefusal(DataErrorCode::NearPerfectCorrelation, path, {std::string(text, written.ptr)});
    }
    // The sampler works from raw sums of squares and products; where they
    // overflow, no proposal could ever be accepted.
    const SufficientStats stats = ComputeSufficientStats(data.n(), data.X());
    if (!std::isfinite(LogL(stats, sum.m1, sum.m2, sum.s1, sum.s2, sum.r))) {
        return FileRefusal(DataErrorCode::SumsOverflow, path);
    }
    return {};
}

cmmn::Expected<void, DataError> CheckReportPath(const std::string& dataPath, const std::string& reportPath)
{
    std::error_code ec;
    if (!std::filesystem::equivalent(dataPath, reportPath, ec) || ec)
        return {};
    return MakeDataError(DataErrorCode::ReportIsData, 0, {reportPath});
}

}  // namespace Kestrane
