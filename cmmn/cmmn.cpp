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

std::vector<double>& SampleStore(Kestrane::Param p)
{
    switch (p) {
    case Kestrane::Param::Mu1:
        return smpl_mu1;
    case Kestrane::Param::Mu2:
        return smpl_mu2;
    case Kestrane::Param::Sgm1:
        return smpl_sgm1;
    case Kestrane::Param::Sgm2:
        return smpl_sgm2;
    case Kestrane::Param::Rho:
        break;
    }
    return smpl_rho;
}

void FillSampleStore(const Kestrane::PerParam<std::vector<double>>& sorted)
{
    n_data = static_cast<int>(sorted[Kestrane::Param::Mu1].size());
    for (Kestrane::Param p : Kestrane::kParams)
        SampleStore(p) = sorted[p];
}

}  // namespace cmmn
