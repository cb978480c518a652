#include "cmmn/Param.h"

namespace Kestrane {

std::string_view ShortName(Param p)
{
    switch (p) {
    case Param::Mu1:
        return "mu1";
    case Param::Mu2:
        return "mu2";
    case Param::Sgm1:
        return "sgm1";
    case Param::Sgm2:
        return "sgm2";
    case Param::Rho:
        return "rho";
    }
    return "";
}

std::string_view LongName(Param p)
{
    switch (p) {
    case Param::Sgm1:
        return "sigma1";
    case Param::Sgm2:
        return "sigma2";
    default:
        return ShortName(p);
    }
}

}  // namespace Kestrane
