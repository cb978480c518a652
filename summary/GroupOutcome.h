// One group's result in a run over many groups: what the stacked summary,
// the forest plots and the pooled estimates are made from.
#pragma once

#include <string>
#include <vector>

#include "diagnostics/RhoPosterior.h"

namespace Kestrane {

struct GroupOutcome {
    std::string name;    // the group's value, or the file's name without its suffix
    bool refused = false;
    std::string reason;  // why the group was refused, in the user's language
    long long n = 0;     // pairs analysed
    double r = 0;        // their sample correlation
    RhoPosterior exact;  // the exact posterior of rho (median, lower, upper, ...)
    // The mu1-mu2 draws' median and equal-tailed 95% limits.
    double differenceMedian = 0, differenceLower = 0, differenceUpper = 0;
};

}  // namespace Kestrane
