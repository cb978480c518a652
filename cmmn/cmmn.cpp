#include "cmmn/cmmn.h"

namespace cmmn {

double sqr(double v)
{
    return v * v;
}

std::vector<double> smpl_mu1;
std::vector<double> smpl_mu2;
std::vector<double> smpl_sgm1;
std::vector<double> smpl_sgm2;
std::vector<double> smpl_rho;
int n_data = 0;

}  // namespace cmmn
