// A run summary whose five parameters pass every check, for the tests of
// the summary's CSV, table and verdict to change one figure at a time.
#pragma once

#include "batch/RunSummary.h"

namespace Kestrane::testing {

inline ChainSummary Passing()
{
    ChainSummary s;
    s.mean = 1.5;
    s.sd = 0.25;
    s.q025 = 1;
    s.q25 = 1.25;
    s.q50 = 1.5;
    s.q75 = 1.75;
    s.q975 = 2;
    s.hpd = {0.95, 1.9};
    s.essBulk = 5000.5;
    s.essTail = 8000;
    s.rhat = 1.0001;
    s.mcseMean = 0.003;
    s.mcseMedian = 0.004;
    s.mcseQ025 = 0.01;
    s.mcseQ975 = 0.02;
    return s;
}

inline RunSummary Summary()
{
    RunSummary summary;
    summary.settings = {"0.1.0", 3, 10000, 100000, {0, 1, 2}, 3, "/data/pairs.csv", 0, {}};
    for (std::size_t i = 0; i < 5; ++i)
        summary.params[i] = {kParams[i], Passing(), 0.45, 0.1 + 0.1 * static_cast<double>(i)};
    return summary;
}

}  // namespace Kestrane::testing
