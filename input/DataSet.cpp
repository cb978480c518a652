/*
 * Keeps pairs in one flat buffer beside an array of pointers into it, and computes their means,
 * deviations and correlation. Construction and copying end by pointing every row at the object's
 * own buffer, except behind Unset, where the caller must do it. Summarise makes two passes, the
 * second needing the means of the first.
 */
#include "input/DataSet.h"

#include <cmath>

namespace Kestrane {

DataSet::DataSet(int n) : n_(n < 0 ? 0 : n), values_(2 * static_cast<std::size_t>(n_), 0.0)
{
    PointRows();
}

DataSet::DataSet(Values xy, Private) : n_(static_cast<int>(xy.size() / 2)), values_(std::move(xy))
{
    // Five values give n_ = 2, and the fifth is cut off here.
    values_.resize(2 * static_cast<std::size_t>(n_));
    PointRows();
}

DataSet::DataSet(const std::vector<double>& xy) : DataSet(Values(xy.begin(), xy.end()), Private{}) {}

DataSet::DataSet(int n, Private)
    : n_(n < 0 ? 0 : n), values_(2 * static_cast<std::size_t>(n_)), rows_(static_cast<std::size_t>(n_))
{
}

DataSet DataSet::Taken(Values xy)
{
    return DataSet(std::move(xy), Private{});
}

DataSet DataSet::Unset(int n)
{
    return DataSet(n, Private{});
}

DataSet::DataSet(const DataSet& other) : n_(other.n_), values_(other.values_)
{
    PointRows();
}

DataSet& DataSet::operator=(const DataSet& other)
{
    if (this != &other) {
        n_ = other.n_;
        values_ = other.values_;
        PointRows();
    }
    return *this;
}

void DataSet::PointRows(int from, int to)
{
    // After Unset the size is already n_, so this leaves the array as it is, and a call touches
    // only its own range.
    rows_.resize(static_cast<std::size_t>(n_));
    for (int i = from; i < to; ++i)
        rows_[static_cast<std::size_t>(i)] = row(i);
}

DataSummary Summarise(const DataSet& data, double shiftX, double shiftY)
{
    // The rows' values in row order straight from their buffer, not through
    // the row pointers: the same numbers, half the memory read.
    const int n = data.n();
    // row(0) would index an empty buffer when there are no rows.
    const double* xy = n > 0 ? data.row(0) : nullptr;
    DataSummary sum;
    double sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        sx += xy[2 * i] - shiftX;
        sy += xy[2 * i + 1] - shiftY;
    }
    const double dn = n;
    sum.m1 = sx / dn;
    sum.m2 = sy / dn;
    double sxx = 0, syy = 0, sxy = 0;
    for (int i = 0; i < n; ++i) {
        const double dx = (xy[2 * i] - shiftX) - sum.m1;
        const double dy = (xy[2 * i + 1] - shiftY) - sum.m2;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dy * dx;
    }
    const double d = dn - 1.0;
    sum.s1 = std::sqrt(sxx / d);
    sum.s2 = std::sqrt(syy / d);
    sum.r = (sxy / d) / (sum.s2 * sum.s1);
    return sum;
}

}  // namespace Kestrane
