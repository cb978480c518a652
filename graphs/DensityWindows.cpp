#include "graphs/DensityWindows.h"

namespace Kestrane {

std::unique_ptr<DensityWindow> MakeDensityWindow(Param p, QWidget* parent)
{
    switch (p) {
    case Param::Mu1:
        return std::make_unique<GraphMu1>(parent);
    case Param::Mu2:
        return std::make_unique<GraphMu2>(parent);
    case Param::Sgm1:
        return std::make_unique<GraphSgm1>(parent);
    case Param::Sgm2:
        return std::make_unique<GraphSgm2>(parent);
    case Param::Rho:
        return std::make_unique<GraphRho>(parent);
    }
    return nullptr;
}

}  // namespace Kestrane
