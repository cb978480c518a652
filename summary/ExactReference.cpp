#include "summary/ExactReference.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cmmn/ParallelFor.h"

namespace Kestrane {

double PairedT(const DataSet& data)
{
    const int n = data.n();
    const double* xy = n > 0 ? data.row(0) : nullptr;
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += xy[2 * i] - xy[2 * i + 1];
    const double dn = n;
    const double mean = sum / dn;
    double squares = 0;
    for (int i = 0; i < n; ++i) {
        const double d = xy[2 * i] - xy[2 * i + 1] - mean;
        squares += d * d;
    }
    return mean / (std::sqrt(squares / (dn - 1)) / std::sqrt(dn));
}

PairsFigures PairsFiguresOf(const DataFile& file)
{
    const DataSummary& s = file.summary;
    return {file.data.n(), s.m1, s.m2, s.s1, s.s2, s.r};
}

ExactReference MakeExactReference(const DataFile& file, const ExactRequest& request, ExactDraws* kept)
{
    return MakeExactReference(PairsFiguresOf(file), PairedT(file.data), request, kept);
}

ExactReference MakeExactReference(const PairsFigures& pairs, double pairedT, const ExactRequest& request,
                                  ExactDraws* kept)
{
    ExactDraws draws = DrawExactPosteriorInBlocks(pairs, request.draws, kExactDrawsStream, request.priorWidth,
                                                  ExactAttempts(request.draws), request.workers);

    ExactReference reference;
    reference.effectScale = request.effectScale;
    reference.paired = PairedBayesFactors(pairs.n, pairedT, request.effectScale);
    const std::size_t count = draws[0].size();
    if (kept != nullptr)
        *kept = draws;
    // Too few draws kept (|r| too near 1) give no quantile errors worth
    // the name: the rows are then left without exact figures.
    if (count < kLeastExactDraws)
        return reference;
    reference.draws = count;
    const QuantilePlaces places = PlacesOfDraws(count);
    // Each row's figures a task of its own, on a copy of its draws that
    // the selection may reorder; the rows do not depend on one another.
    const auto row = [&](std::size_t index) {
        std::vector<double> v = index < 5 ? draws[index] : std::vector<double>(count);
        for (std::size_t i = 0; index >= 5 && i < count; ++i) {
            const double mu1 = draws[0][i], mu2 = draws[1][i], sgm1 = draws[2][i], sgm2 = draws[3][i];
            v[i] = index == 5   ? mu1 - mu2
                   : index == 6 ? sgm1 / sgm2
                                : StandardisedEffect(mu1, mu2, sgm1, sgm2, draws[4][i]);
        }
        reference.rows[index] = FiguresOfDraws(v, places);
    };
    cmmn::ParallelFor(kSummaryRows, request.workers, row);
    return reference;
}

}  // namespace Kestrane
