// The sample store: the main run's draws of each parameter, sorted ascending,
// filled once by the desktop program's run from the run's posterior
// (analysis/Posterior.h). Owned by this unit for the life of the program.
// Nothing reads it behind a caller's back: the code that draws, summarises
// or pictures a run is handed the posterior itself.
#pragma once

#include <array>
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

// Fills the store with these draws, sorted ascending, mu1 ... rho, equally
// many of each; n_data is their count.
void FillSampleStore(const Kestrane::PerParam<std::vector<double>>& sorted);

}  // namespace cmmn
