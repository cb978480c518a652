// The figures of a data set that need no chain, for the summary: every
// row's exact mean and quantiles from independent draws of the posterior on
// a generator stream of their own (diagnostics/ExactPosterior), and the
// paired Bayes factor of the differences x - y
// (diagnostics/PairedBayesFactor). Both front ends compute them while the
// chains run.
#pragma once

#include <cstddef>

#include "input/DataReader.h"
#include "summary/RunSummary.h"

namespace Kestrane {

// Fewer kept exact draws than this leave the rows without exact figures.
inline constexpr std::size_t kLeastExactDraws = 1000;

struct ExactRequest {
    std::size_t draws = kExactDrawsDefault;
    double priorWidth = 1;  // K of rho's prior; 1 is uniform
    double effectScale = kEffectPriorScale;
    unsigned workers = 1;  // threads the draws and the rows may take; never changes a figure
};

// The reference of pairs of these figures (at least 3, |r| < 1) whose
// differences x - y have t statistic pairedT; where `kept` is given it
// receives the draws of the five parameters, in generator order.
ExactReference MakeExactReference(const PairsFigures& pairs, double pairedT, const ExactRequest& request,
                                  ExactDraws* kept = nullptr);

// The same for the file's pairs.
PairsFigures PairsFiguresOf(const DataFile& file);
ExactReference MakeExactReference(const DataFile& file, const ExactRequest& request,
                                  ExactDraws* kept = nullptr);

// The one-sample t statistic of the differences x - y, from their own
// two-pass mean and spread (not from the two variables' figures, which lose
// the spread of x - y to cancellation where x and y move together).
double PairedT(const DataSet& data);

}  // namespace Kestrane
