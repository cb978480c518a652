#include "batch/RunSummary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <future>
#include <iomanip>
#include <ostream>
#include <span>
#include <sstream>

namespace Kestrane {

namespace {

constexpr char kGenerator[] = "MRG32k3a";
// Where the posterior lies is shown to the hundredth of its standard
// deviation, the errors and widths to a few significant digits.
constexpr int kSdDigits = 3;
constexpr int kMaxDecimals = 12;
constexpr int kErrorDigits = 2;
constexpr int kWidthDigits = 3;
constexpr int kRhatDecimals = 3;
constexpr int kRateDecimals = 3;

double ValueOf(const ParamValues& v, Param p)
{
    switch (p) {
    case Param::Mu1:
        return v.mu1;
    case Param::Mu2:
        return v.mu2;
    case Param::Sgm1:
        return v.sgm1;
    case Param::Sgm2:
        return v.sgm2;
    case Param::Rho:
        return v.rho;
    }
    return 0;
}

// NaN as "NaN", which R and pandas read as a missing number.
template <typename... Format>
std::string ToChars(double v, Format... format)
{
    if (std::isnan(v))
        return "NaN";
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, format...);
    return std::string(buf, r.ptr);
}

// Shortest text that reads back as v.
std::string RoundTrip(double v)
{
    return ToChars(v);
}

std::string Significant(double v, int digits)
{
    return ToChars(v, std::chars_format::general, digits);
}

std::string Fixed(double v, int decimals)
{
    return ToChars(v, std::chars_format::fixed, decimals);
}

// Decimals that show the standard deviation to kSdDigits significant
// digits: 2 for 1.27, 4 for 0.0712.
int LocationDecimals(double sd)
{
    if (!(sd > 0) || !std::isfinite(sd))
        return kSdDigits;
    const int magnitude = static_cast<int>(std::floor(std::log10(sd)));
    return std::clamp(kSdDigits - 1 - magnitude, 0, kMaxDecimals);
}

// "0-2" for streams 0, 1 and 2; "0" for one.
std::string StreamRange(const std::vector<int>& streams)
{
    if (streams.empty())
        return "";
    if (streams.size() == 1)
        return std::to_string(streams.front());
    return std::to_string(streams.front()) + "-" + std::to_string(streams.back());
}

bool Passes(const ChainSummary& s)
{
    return s.rhat < kRhatLimit && s.essBulk > kEssLimit && s.essTail > kEssLimit;
}

// The figures of one row of the table, in column order.
using Cells = std::vector<std::string>;

void WriteBlock(std::ostream& out, const Cells& header, const std::vector<Cells>& rows)
{
    std::vector<std::size_t> widths(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        widths[c] = header[c].size();
        for (const Cells& row : rows)
            widths[c] = std::max(widths[c], row[c].size());
    }
    const auto line = [&](const Cells& cells) {
        std::string text;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string pad(widths[c] - cells[c].size(), ' ');
            // Names to the left, figures to the right.
            text += c == 0 ? cells[c] + pad : "  " + pad + cells[c];
        }
        out << text << '\n';
    };
    line(header);
    for (const Cells& row : rows)
        line(row);
}

}  // namespace

std::future<ChainSummaries> StartChainSummaries(const MainChains& chains)
{
    return std::async(std::launch::async, [&chains] {
        std::array<std::future<ChainSummary>, 5> pending;
        for (std::size_t i = 0; i < pending.size(); ++i)
            pending[i] = std::async(std::launch::async, [&chains, i] { return SummariseChain(chains[i]); });
        ChainSummaries summaries;
        for (std::size_t i = 0; i < pending.size(); ++i)
            summaries[i] = pending[i].get();
        return summaries;
    });
}

RunSummary MakeRunSummary(const ChainSummaries& chains, const RunResult& result, RunSettings settings)
{
    RunSummary summary;
    summary.settings = std::move(settings);
    for (std::size_t i = 0; i < chains.size(); ++i) {
        const Param p = kParams[i];
        summary.params[i] = {p, chains[i], ValueOf(result.rates, p), ValueOf(result.widths, p)};
    }
    return summary;
}

void WriteSummaryCsv(std::ostream& out, const RunSummary& summary)
{
    out << "parameter,mean,sd,q2.5,q25,q50,q75,q97.5,hpd95_lower,hpd95_upper,ess_bulk,ess_tail,rhat,"
           "mcse_mean,mcse_median,mcse_q2.5,mcse_q97.5,acceptance,proposal_width,"
           "version,tuning_stages,stage_iterations,main_iterations,generator,tuning_streams,main_stream\n";
    const RunSettings& r = summary.settings;
    for (const ParamSummary& p : summary.params) {
        const ChainSummary& s = p.chain;
        std::string line(LongName(p.param));
        for (double v :
             {s.mean, s.sd, s.q025, s.q25, s.q50, s.q75, s.q975, s.hpd.lower, s.hpd.upper, s.essBulk,
              s.essTail, s.rhat, s.mcseMean, s.mcseMedian, s.mcseQ025, s.mcseQ975, p.acceptance, p.width})
            line += ',' + RoundTrip(v);
        line += ',' + r.version + ',' + std::to_string(r.stages) + ',' + std::to_string(r.stageIterations) +
                ',' + std::to_string(r.mainIterations) + ',' + kGenerator + ',' +
                StreamRange(r.tuningStreams) + ',' + std::to_string(r.mainStream);
        out << line << '\n';
    }
}

void WriteSummaryTable(std::ostream& out, const RunSummary& summary)
{
    const RunSettings& r = summary.settings;
    out << "Kestrane " << r.version << ": " << r.stages << " tuning stage" << (r.stages == 1 ? "" : "s")
        << " of " << r.stageIterations << " iterations, then a main run of " << r.mainIterations
        << "; generator " << kGenerator << ", tuning stream" << (r.tuningStreams.size() == 1 ? " " : "s ")
        << StreamRange(r.tuningStreams) << ", main stream " << r.mainStream << ".\n\n";

    std::vector<Cells> where, precision;
    for (const ParamSummary& p : summary.params) {
        const ChainSummary& s = p.chain;
        const int decimals = LocationDecimals(s.sd);
        const auto at = [decimals](double v) { return Fixed(v, decimals); };
        where.push_back({std::string(LongName(p.param)), at(s.mean), at(s.sd), at(s.q025), at(s.q25),
                         at(s.q50), at(s.q75), at(s.q975), at(s.hpd.lower), at(s.hpd.upper)});
        const auto sig = [](double v) { return Significant(v, kErrorDigits); };
        precision.push_back({std::string(LongName(p.param)), Fixed(s.essBulk, 0), Fixed(s.essTail, 0),
                             Fixed(s.rhat, kRhatDecimals), sig(s.mcseMean), sig(s.mcseMedian),
                             sig(s.mcseQ025), sig(s.mcseQ975), Fixed(p.acceptance, kRateDecimals),
                             Significant(p.width, kWidthDigits)});
    }
    WriteBlock(out, {"", "mean", "sd", "2.5%", "25%", "50%", "75%", "97.5%", "hpd95_lo", "hpd95_hi"}, where);
    out << '\n';
    WriteBlock(out,
               {"", "ess_bulk", "ess_tail", "rhat", "mcse_mean", "mcse_50%", "mcse_2.5%", "mcse_97.5%",
                "accept", "width"},
               precision);
    out << '\n' << Verdict(summary) << '\n';
}

std::string Verdict(const RunSummary& summary)
{
    std::vector<std::string> short_;
    for (const ParamSummary& p : summary.params) {
        const ChainSummary& s = p.chain;
        if (Passes(s))
            continue;
        std::vector<std::string> why;
        if (!(s.rhat < kRhatLimit))
            why.push_back("R-hat " + Fixed(s.rhat, kRhatDecimals));
        if (!(s.essBulk > kEssLimit))
            why.push_back("bulk ESS " + Fixed(s.essBulk, 0));
        if (!(s.essTail > kEssLimit))
            why.push_back("tail ESS " + Fixed(s.essTail, 0));
        std::string reasons;
        for (const std::string& w : why)
            reasons += (reasons.empty() ? "" : ", ") + w;
        short_.push_back(std::string(LongName(p.param)) + " (" + reasons + ")");
    }
    const std::string limits =
        "R-hat below " + Fixed(kRhatLimit, 2) + " and bulk and tail ESS above " + Fixed(kEssLimit, 0);
    if (short_.empty())
        return "Verdict: " + limits + " for every parameter; the chain is long enough for these figures.";
    std::string names;
    for (std::size_t i = 0; i < short_.size(); ++i)
        names += (i == 0 ? "" : i + 1 == short_.size() ? " and " : ", ") + short_[i];
    return "Verdict: " + names + (short_.size() == 1 ? " falls" : " fall") + " short of " + limits +
           "; do not trust " + (short_.size() == 1 ? "its" : "their") + " figures to the digits shown.";
}

}  // namespace Kestrane
