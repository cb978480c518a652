// The shift of large values with small spreads: where the raw sums the
// likelihood works from cannot hold a variable's spread, the samplers work
// from the pairs less a round number near their means, and every mu1 and mu2
// they draw is moved back by it. This unit decides the shift and makes the
// data as the samplers see them; the run owns what it makes. Toolkit-free.
#pragma once

#include <string>

#include "input/DataError.h"
#include "input/DataReader.h"
#include "input/DataSet.h"
#include "sampler/SufficientStats.h"

namespace Kestrane {

// What the samplers subtract from x and from y; 0 where a variable is not
// shifted.
struct DataShift {
    double x = 0, y = 0;
    bool Any() const { return x != 0 || y != 0; }
};

// The relative error up to which the raw sums are taken to hold a spread.
inline constexpr double kSpreadTolerance = 1e-6;

// `mean` rounded to the nearest multiple of the largest power of ten that is
// not above `sd` (sd > 0, both finite): 500000.42 with sd 3 gives 500000,
// 1234567.8 with sd 250 gives 1234600, 1.0000012 with sd 0.0000003 gives
// 1.0000012 rounded to 1e-7. It lies within sd / 2 of the mean; below 1 it
// is the double nearest the rounded decimal. Within a factor of two of it
// every double x gives x less it exactly, so pairs that are exact in binary
// stay exact once shifted.
double RoundShift(double mean, double sd);

// The shift of data whose raw sums (ComputeSufficientStats of the pairs as
// read) are `raw` and whose two-pass summary is `sum` (a data set that
// passed CheckSummary). A variable is shifted where the raw sum of its
// squared deviations at its mean differs from the two-pass one by more than
// kSpreadTolerance of it, or where the rounding of that raw sum anywhere
// near the mean, bounded by 8 times 2^-53 times n times the mean
// squared, could exceed that. Where only the raw sum of products misses the
// two-pass one by more than kSpreadTolerance of (n - 1) s1 s2, or its
// rounding could, the variable whose mean lies more standard deviations
// from zero is shifted. Otherwise nothing is shifted, and the samplers see
// the data exactly as they did before shifts existed.
DataShift ChooseShift(const SufficientStats& raw, const DataSummary& sum);

// The data as the samplers see them: the shift, and the summary and sums of
// the pairs less the shift, the same bits as those of a data set holding the
// shifted pairs. Without a shift they are the file's summary and raw sums.
struct SamplerData {
    DataShift shift;
    DataSummary summary;
    SufficientStats stats;
};
SamplerData SamplerDataOf(const DataSet& data, const DataSummary& sum);

// The shift a run of this data set uses; a pass over its rows.
DataShift SamplerShift(const DataSet& data, const DataSummary& sum);

// What the user is told about a shifted data set: which shift the sampler
// used, the shift written in the user's locale. For a shift with Any().
DataError ShiftNotice(const std::string& path, const DataShift& shift);

}  // namespace Kestrane
