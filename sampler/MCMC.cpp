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

    // Raw (uncentred) sums, in row order; all stay 0 when n <= 0.
    sumX1X2 = 0;
    ssumX2 = 0;
    sumX2 = 0;
    ssumX1 = 0;
    sumX1 = 0;
    for (int i = 0; i < n; ++i) {
        const double x1 = X[i][0];
        const double x2 = X[i][1];
        sumX1 += x1;
        ssumX1 += x1 * x1;
        sumX2 += x2;
        ssumX2 += x2 * x2;
        sumX1X2 += x2 * x1;
    }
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

// Differences of this value at the same data are all the sampler uses, so
// the constant -n ln(2 pi) is left out. The operation order is fixed: it
// decides every accept or reject of the chain bit for bit. The correlation
// is called r here because rho names the chain member.
double MCMC::LogL(double mu1, double mu2, double sgm1, double sgm2, double r) const
{
    const double N = static_cast<double>(n);
    double a = std::log(sgm1) * static_cast<double>(-n);
    a = a - std::log(sgm2) * N;
    const double w = 1 - r * r;
    a = a - std::log(w) * (N * 0.5);
    const double A1 = (ssumX1 - (mu1 * 2) * sumX1) + (mu1 * mu1) * N;
    const double B = ((sumX1X2 - sumX2 * mu1) - sumX1 * mu2) + (N * mu1) * mu2;
    const double A2 = (ssumX2 - (mu2 * 2) * sumX2) + (mu2 * mu2) * N;
    const double Q = (A1 / (sgm1 * sgm1) - (B * (r * 2)) / (sgm1 * sgm2)) + A2 / (sgm2 * sgm2);
    return a - Q / (w * 2);
}

}  // namespace Kestrane
