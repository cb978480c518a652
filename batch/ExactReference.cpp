#include "batch/ExactReference.h"

#include <cmath>

#include "rnp2to191/RNP2to191.h"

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
    rnp2to191::RNP2to191 gen;
    gen.JumpStreams(kExactDrawsStream);
    ExactDraws draws =
        DrawExactPosterior(pairs, request.draws, gen, request.priorWidth, ExactAttempts(request.draws));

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
    std::vector<double> row(count);
    const auto derive = [&](std::size_t index, auto of) {
        for (std::size_t i = 0; i < count; ++i)
            row[i] = of(draws[0][i], draws[1][i], draws[2][i], draws[3][i], draws[4][i]);
        reference.rows[index] = FiguresOfDraws(row, places);
    };
    for (std::size_t p = 0; p < 5; ++p)
        derive(p, [p](double mu1, double mu2, double sgm1, double sgm2, double rho) {
            const double values[5] = {mu1, mu2, sgm1, sgm2, rho};
            return values[p];
        });
    derive(5, [](double mu1, double mu2, double, double, double) { return mu1 - mu2; });
    derive(6, [](double, double, double sgm1, double sgm2, double) { return sgm1 / sgm2; });
    derive(7, StandardisedEffect);
    return reference;
}

}  // namespace Kestrane
