// The program's names for the five model parameters: the means mu1 and mu2,
// the standard deviations sigma1 and sigma2 and the correlation rho, in the
// order in which the chain updates them.
#pragma once

#include <string_view>

namespace Kestrane {

enum class Param { Mu1, Mu2, Sgm1, Sgm2, Rho };

inline constexpr Param kParams[] = {Param::Mu1, Param::Mu2, Param::Sgm1, Param::Sgm2, Param::Rho};

// "mu1", "mu2", "sgm1", "sgm2", "rho": the name in report and window texts.
std::string_view ShortName(Param p);

// "mu1", "mu2", "sigma1", "sigma2", "rho": the name on the buttons, in the
// headers of the CSV files and in the names of the picture files.
std::string_view LongName(Param p);

// One value per parameter, in chain order.
struct ParamValues {
    double mu1 = 0, mu2 = 0, sgm1 = 0, sgm2 = 0, rho = 0;
};

}  // namespace Kestrane
