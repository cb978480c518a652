#include "sampler/MCMC.h"

#include <cmath>
#include <string>

namespace Kestrane {

namespace {

// The tuning stages and the main run place their generators this many
// doubling steps apart, 2^100 draws per sampler.
constexpr int streamJump = 100;

// Progress is reported before the first draw of every iteration that is a
// multiple of this.
constexpr int progressEvery = 1000;

bool Anywhere(double)
{
    return true;
}
bool Positive(double c)
{
    return c > 0;
}
bool Correlation(double c)
{
    return c > -1 && c < 1;
}

// One random-walk Metropolis update of chain p at iteration i with width g.
// The normal candidate is drawn first and the acceptance uniform second,
// also when the candidate lies outside the support (it then has acceptance
// probability 0 and no log-likelihood is evaluated). logLAt(v) is the
// log-likelihood with v in this parameter's place and the other four at
// their current values. A not-a-number ratio gives r NaN, and u < r is false.
template <class LogLAt>
void Update(rnp2to191::RNP2to191& rn, double* p, int i, double g, bool (*inSupport)(double), int& acpt,
            LogLAt logLAt)
{
    const double c = rn.normalMS(p[i], g);
    double r = 0;
    if (inSupport(c))
        r = Exp0(logLAt(c) - logLAt(p[i]));
    const double u = rn.uni();
    if (u < r) {
        p[i + 1] = c;
        ++acpt;
    } else {
        p[i + 1] = p[i];
    }
}

}  // namespace

double sqr(double v)
{
    return v * v;
}

double Exp0(double v)
{
    if (v > 0)
        return 1.0;
    return std::exp(v);
}

MCMC::MCMC() = default;

MCMC::~MCMC()
{
    Clear();
}

void MCMC::Init(int nJump, int vn, const double* const* vX, int vNSimu, double InitMean1, double InitMean2,
                double InitSD1, double InitSD2, double InitRho, double vGenMuSgm1, double vGenMuSgm2,
                double vGenSDSgm1, double vGenSDSgm2, double vGenRhoSgm)
{
    rn = std::make_unique<rnp2to191::RNP2to191>();
    for (int k = 0; k < nJump; ++k)
        rn->Jump2toj(streamJump);

    GenMuSgm1 = vGenMuSgm1;
    GenMuSgm2 = vGenMuSgm2;
    GenSDSgm1 = vGenSDSgm1;
    GenSDSgm2 = vGenSDSgm2;
    GenRhoSgm = vGenRhoSgm;
    X = vX;
    n = vn;
    NSimu = vNSimu;

    // NSimu + 1 elements: the start value and one state per iteration. A
    // negative count still gets element 0, so the start values have a place.
    const std::size_t length = static_cast<std::size_t>(NSimu > 0 ? NSimu : 0) + 1;
    mean1 = std::make_unique_for_overwrite<double[]>(length);
    mean2 = std::make_unique_for_overwrite<double[]>(length);
    sd1 = std::make_unique_for_overwrite<double[]>(length);
    sd2 = std::make_unique_for_overwrite<double[]>(length);
    rho = std::make_unique_for_overwrite<double[]>(length);

    mean1[0] = InitMean1;
    mean2[0] = InitMean2;
    sd1[0] = InitSD1;
    sd2[0] = InitSD2;
    rho[0] = InitRho;

    acpt_mean1 = 0;
    acpt_mean2 = 0;
    acpt_sd1 = 0;
    acpt_sd2 = 0;
    acpt_rho = 0;

    stats = ComputeSufficientStats(n, X);
}

// Per iteration the generator is consumed in this order: normal and uniform
// for mean1, then mean2, sd1, sd2 and rho. An update sees the parameters
// already updated in this iteration at i + 1 and the others at i.
void MCMC::do_mcmc()
{
    dmf.Show();
    for (int i = 0; i < NSimu; ++i) {
        if (i % progressEvery == 0)
            dmf.ShowMessage(" " + std::to_string(i) + "/" + std::to_string(NSimu), " ");

        const int k = i + 1;
        Update(*rn, mean1.get(), i, GenMuSgm1, Anywhere, acpt_mean1,
               [&](double c) { return LogL(c, mean2[i], sd1[i], sd2[i], rho[i]); });
        Update(*rn, mean2.get(), i, GenMuSgm2, Anywhere, acpt_mean2,
               [&](double c) { return LogL(mean1[k], c, sd1[i], sd2[i], rho[i]); });
        Update(*rn, sd1.get(), i, GenSDSgm1, Positive, acpt_sd1,
               [&](double c) { return LogL(mean1[k], mean2[k], c, sd2[i], rho[i]); });
        Update(*rn, sd2.get(), i, GenSDSgm2, Positive, acpt_sd2,
               [&](double c) { return LogL(mean1[k], mean2[k], sd1[k], c, rho[i]); });
        Update(*rn, rho.get(), i, GenRhoSgm, Correlation, acpt_rho,
               [&](double c) { return LogL(mean1[k], mean2[k], sd1[k], sd2[k], c); });
    }
    dmf.Close();
}

void MCMC::Clear()
{
    rn.reset();
    mean1.reset();
    mean2.reset();
    sd1.reset();
    sd2.reset();
    rho.reset();
}

}  // namespace Kestrane
