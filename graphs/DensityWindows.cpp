#include "graphs/DensityWindows.h"

#include "graphs/GraphMu1.h"
#include "graphs/GraphMu2.h"
#include "graphs/GraphRho.h"
#include "graphs/GraphSgm1.h"
#include "graphs/GraphSgm2.h"

namespace Kestrane {

std::unique_ptr<DensityWindow> MakeDensityWindow(Param p)
{
    switch (p) {
    case Param::Mu1:
        return std::make_unique<GraphMu1>();
    case Param::Mu2:
        return std::make_unique<GraphMu2>();
    case Param::Sgm1:
        return std::make_unique<GraphSgm1>();
    case Param::Sgm2:
        return std::make_unique<GraphSgm2>();
    case Param::Rho:
        return std::make_unique<GraphRho>();
    }
    return nullptr;
}

}  // namespace Kestrane
