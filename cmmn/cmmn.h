// The sample store: the main run's draws of each parameter, sorted ascending,
// filled once by the analysis run and read by the density windows. Owned by
// this unit for the life of the program.
#pragma once

#include <vector>

#include "cmmn/Param.h"

namespace cmmn {

double sqr(double v);

// Each array holds n_data draws after a run (100000), ascending.
extern std::vector<double> smpl_mu1;
extern std::vector<double> smpl_mu2;
extern std::vector<double> smpl_sgm1;
extern std::vector<double> smpl_sgm2;
extern std::vector<double> smpl_rho;
extern int n_data;

// The array of p: smpl_mu1 for Mu1, ..., smpl_rho for Rho.
std::vector<double>& SampleStore(Kestrane::Param p);

}  // namespace cmmn
