// The five density window types by the parameter they show, for callers
// that choose the parameter at run time.
#pragma once

#include <memory>

#include "cmmn/Param.h"
#include "graphs/DensityWindow.h"

namespace Kestrane {

// GraphMu1 for Param::Mu1, ... GraphRho for Param::Rho; not shown yet.
std::unique_ptr<DensityWindow> MakeDensityWindow(Param p);

}  // namespace Kestrane
