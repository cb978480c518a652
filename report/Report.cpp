#include "report/Report.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "cmmn/NumberFormat.h"

namespace Kestrane {

namespace {

// Field width of the data listing and the data summary, in characters.
constexpr std::size_t kField = 10;
// Decimals of the report's fixed-point numbers.
constexpr int kDecimals = 5;

std::string F5(double v)
{
    return cmmn::FormatFixed(v, kDecimals);
}

std::string F5Wide(double v)
{
    return cmmn::PadLeft(F5(v), kField);
}

std::string Concat(std::initializer_list<std::string_view> parts)
{
    std::string line;
    for (const std::string_view part : parts)
        line += part;
    return line;
}

// The five acceptance-rate lines, in the order mu1, mu2, sigma1, sigma2, rho.
void WriteRates(LineSink& out, const ParamValues& rates)
{
    out.WriteLine("r_acpt_mean1 = " + F5(rates.mu1));
    out.WriteLine("r_acpt_mean2 = " + F5(rates.mu2));
    out.WriteLine("r_acpt_sd1 = " + F5(rates.sgm1));
    out.WriteLine("r_acpt_sd2 = " + F5(rates.sgm2));
    out.WriteLine("r_acpt_rho = " + F5(rates.rho));
}

}  // namespace

namespace report {

void WriteHeaderPath(LineSink& out, std::string_view path)
{
    out.WriteLine(Concat({"Data file...", path}));
    out.WriteLine("");
    out.WriteLine("");
    out.EndSection();
}

void WriteHeaderCount(LineSink& out, int n)
{
    out.WriteLine("Number of data = " + cmmn::FormatInt(n));
    out.EndSection();
}

void WriteDataListing(LineSink& out, const double* const* X, int n)
{
    out.WriteLine("");
    out.WriteLine("Data...");
    // A value wider than the field is written whole, so two neighbours may
    // touch without a blank between them.
    std::string line;
    for (int i = 0; i < n; ++i) {
        line.clear();
        cmmn::AppendGeneralPadded(line, X[i][0], kField);
        cmmn::AppendGeneralPadded(line, X[i][1], kField);
        out.WriteLine(line);
    }
    out.EndSection();
}

void WriteDataSummary(LineSink& out, double m1, double s1, double m2, double s2, double r)
{
    out.WriteLine("");
    out.WriteLine("Mean1 = " + F5Wide(m1) + "     SD1 = " + F5Wide(s1));
    out.WriteLine("Mean2 = " + F5Wide(m2) + "     SD2 = " + F5Wide(s2));
    out.WriteLine("Correlation = " + F5Wide(r));
    out.EndSection();
}

// "sd1" and "sd2" name the parameters sigma1 and sigma2: the values are the
// means of their draws.
void WriteStageBlock(LineSink& out, const ParamValues& means, const ParamValues& rates, int n_param)
{
    out.WriteLine("");
    out.WriteLine("mean1 = " + F5(means.mu1) + "   sd1 = " + F5(means.sgm1));
    out.WriteLine("mean2 = " + F5(means.mu2) + "   sd2 = " + F5(means.sgm2));
    out.WriteLine("rho = " + F5(means.rho));
    out.WriteLine("");
    WriteRates(out, rates);
    out.WriteLine("n_param = " + cmmn::FormatInt(n_param));
    out.EndSection();
}

void WriteMainRunStart(LineSink& out)
{
    out.WriteLine("");
    out.WriteLine("Main MCMC started.");
    out.WriteLine("");
    out.EndSection();
}

void WriteMainRunResult(LineSink& out, const ParamValues& means, const ParamValues& rates)
{
    out.WriteLine("");
    out.WriteLine("mean1(sample) = " + F5(means.mu1) + "   sd1(sample) = " + F5(means.sgm1));
    out.WriteLine("mean2(sample) = " + F5(means.mu2) + "   sd2(sample) = " + F5(means.sgm2));
    out.WriteLine("rho(sample)   = " + F5(means.rho));
    out.WriteLine("");
    WriteRates(out, rates);
    out.EndSection();
}

void WriteIntervalBlock(LineSink& out, Param p, double q25, double q50, double q75, double q025, double q975)
{
    const std::string_view name = ShortName(p);
    out.WriteLine("");
    out.WriteLine(Concat(
        {"Q1(", name, ") = ", F5(q25), "   Med(", name, ") = ", F5(q50), "   Q3(", name, ") = ", F5(q75)}));
    out.WriteLine(Concat({"95% Credible Interval(", name, ") = [", F5(q025), ", ", F5(q975), "]"}));
    out.EndSection();
}

void WriteDensityBlock(LineSink& out, Param p, double bandwidth, double mode)
{
    const std::string_view name = ShortName(p);
    out.WriteLine("");
    out.WriteLine(Concat({"k_w(", name, ") = ", cmmn::FormatGeneral(bandwidth)}));
    out.WriteLine(Concat({"Mod(", name, ") = ", F5(mode)}));
    out.EndSection();
}

}  // namespace report
}  // namespace Kestrane
