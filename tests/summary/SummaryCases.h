// A one-chain run summary whose five parameters and two derived quantities
// pass every check, for the tests of the summary's CSV, table and verdict to
// change one figure at a time; Chains(n) makes it a run of n chains.
#pragma once

#include <string>
#include <vector>

#include "summary/RunSummary.h"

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

// The fields of one CSV line, quoted fields unquoted.
inline std::vector<std::string> CsvFields(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

inline RunSummary Summary()
{
    RunSummary summary;
    summary.settings = {"0.1.0", 3, 10000, 100000, {0, 1, 2}, 3, "/data/pairs.csv", 0, {}, {}, {}};
    summary.settings.xColumn = "height";
    summary.settings.yColumn = "weight";
    summary.settings.pairs = 40;
    summary.settings.r = 0.75;
    ChainSettings chain{3, {}, {}};
    for (std::size_t i = 0; i < 5; ++i)
        summary.params[i] = {kParams[i], Passing(), 0.45, 0.1 + 0.1 * static_cast<double>(i), {}};
    chain.rates = {0.45, 0.45, 0.45, 0.45, 0.45};
    chain.widths = {0.1, 0.2, 0.30000000000000004, 0.4, 0.5};
    summary.chains = {chain};
    for (std::size_t i = 0; i < kDerivedRows; ++i)
        summary.derived[i] = {kDerivedNames[i], Passing(), {}};
    summary.rhoSign = {0.875, 0.0125, 0.125, 0.0125};
    summary.differenceSign = {0.25, 0.02, 0.75, 0.02};
    summary.exact.mean = 1.45;
    summary.exact.median = 1.498;
    summary.exact.lower = 1.01;
    summary.exact.upper = 1.99;
    summary.exact.probPositive = 0.9;
    summary.exact.logBayesFactor10 = 2;
    summary.exact.probNegative = 0.1;
    summary.exact.logProbPositive = -0.1;
    summary.exact.logProbNegative = -2.3;
    summary.exact.logBayesFactorPlus0 = 2.5;
    summary.exact.logBayesFactorMinus0 = -1.5;
    return summary;
}

// The same run with `count` chains: the others tuned as the first, each
// parameter's most disagreeing chain the last, well within the limits.
inline RunSummary Chains(int count)
{
    RunSummary summary = Summary();
    summary.chains.resize(static_cast<std::size_t>(count), summary.chains.front());
    for (ParamSummary& p : summary.params)
        p.disagreement = {count - 1, 1.5, 1.0001};
    for (DerivedSummary& d : summary.derived)
        d.disagreement = {count - 1, -0.5, 1.0001};
    return summary;
}

}  // namespace Kestrane::testing
