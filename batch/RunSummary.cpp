#include "batch/RunSummary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <future>
#include <iomanip>
#include <ostream>
#include <span>
#include <sstream>

#include "platform/Translations.h"

namespace Kestrane {

namespace {

constexpr char kContext[] = "Kestrane::RunSummary";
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

// A stream number for the CSV, "NaN" where no tuning stage ran, so that the
// column stays numeric.
std::string StreamNumber(const std::vector<int>& streams, bool last)
{
    if (streams.empty())
        return "NaN";
    return std::to_string(last ? streams.back() : streams.front());
}

// "[12;15;30]", "[]" for none: text in every run, never a number.
std::string LineList(const std::vector<int>& lines)
{
    std::string text = "[";
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : ";") + std::to_string(lines[i]);
    return text + "]";
}

// A CSV field, in double quotes with its quotes doubled where it holds a
// comma, a quote or a line end.
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string Say(const char* english, const std::vector<std::string>& values = {})
{
    return TranslatedForm(kContext, english, values);
}

// Columns a terminal gives UTF-8 text: two for each East Asian wide or full
// width character (the ranges of the Japanese scripts and the full-width
// forms), one for every other character.
std::size_t DisplayWidth(const std::string& utf8)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
        width += wide ? 2 : 1;
        i += length;
    }
    return width;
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
        widths[c] = DisplayWidth(header[c]);
        for (const Cells& row : rows)
            widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
    const auto line = [&](const Cells& cells) {
        std::string text;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string pad(widths[c] - DisplayWidth(cells[c]), ' ');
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
           "version,tuning_stages,stage_iterations,main_iterations,generator,tuning_stream_first,"
           "tuning_stream_last,main_stream,data_file,rows_left_out,left_out_lines\n";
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
                StreamNumber(r.tuningStreams, false) + ',' + StreamNumber(r.tuningStreams, true) + ',' +
                std::to_string(r.mainStream) + ',' + CsvField(r.dataFile) + ',' +
                std::to_string(r.rowsLeftOut) + ',' + LineList(r.leftOutLines);
        out << line << '\n';
    }
}

void WriteSummaryTable(std::ostream& out, const RunSummary& summary)
{
    const RunSettings& r = summary.settings;
    const std::vector<std::string> settings{r.version,
                                            std::to_string(r.stages),
                                            std::to_string(r.stageIterations),
                                            std::to_string(r.mainIterations),
                                            kGenerator,
                                            StreamRange(r.tuningStreams),
                                            std::to_string(r.mainStream)};
    out << (r.stages == 1
                ? Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                              "Kestrane %1: %2 tuning stage of %3 iterations, then a "
                                              "main run of %4; generator %5, tuning stream %6, main "
                                              "stream %7."),
                      settings)
                : Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                              "Kestrane %1: %2 tuning stages of %3 iterations, then a "
                                              "main run of %4; generator %5, tuning streams %6, main "
                                              "stream %7."),
                      settings))
        << "\n";
    if (r.rowsLeftOut > 0)
        out << Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                           "Rows left out for a missing x or y: %1. %2"),
                   {std::to_string(r.rowsLeftOut), LeftOutLinesText(r.rowsLeftOut, r.leftOutLines)})
            << "\n";
    out << "\n";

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
    WriteBlock(out,
               {"", Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mean")),
                Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "sd")), "2.5%", "25%", "50%", "75%",
                "97.5%", Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "hpd95_lo")),
                Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "hpd95_hi"))},
               where);
    out << '\n';
    WriteBlock(out,
               {"", Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "ess_bulk")),
                Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "ess_tail")), "rhat",
                Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mcse_mean")),
                Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mcse_50%")),
                Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mcse_2.5%")),
                Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mcse_97.5%")),
                Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "accept")),
                Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "width"))},
               precision);
    out << '\n' << Verdict(summary) << '\n';
}

std::string Verdict(const RunSummary& summary)
{
    const std::vector<std::string> limits{Fixed(kRhatLimit, 2), Fixed(kEssLimit, 0)};
    std::vector<std::string> short_;
    for (const ParamSummary& p : summary.params) {
        const ChainSummary& s = p.chain;
        if (Passes(s))
            continue;
        std::string reasons;
        const auto add = [&reasons](const std::string& why) {
            reasons +=
                (reasons.empty() ? "" : Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", ", "))) + why;
        };
        if (!(s.rhat < kRhatLimit))
            add(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "R-hat %1"),
                    {Fixed(s.rhat, kRhatDecimals)}));
        if (!(s.essBulk > kEssLimit))
            add(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "bulk ESS %1"), {Fixed(s.essBulk, 0)}));
        if (!(s.essTail > kEssLimit))
            add(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "tail ESS %1"), {Fixed(s.essTail, 0)}));
        short_.push_back(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "  %1: %2"),
                             {std::string(LongName(p.param)), reasons}));
    }
    if (short_.empty())
        return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                           "Verdict: R-hat below %1 and bulk and tail ESS above %2 for every "
                                           "parameter; the chain is long enough for these figures."),
                   limits);
    std::string text =
        Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                    "Verdict: these fall short of R-hat below %1 and bulk and tail "
                                    "ESS above %2:"),
            limits);
    for (const std::string& line : short_)
        text += "\n" + line;
    return text + "\n" +
           (short_.size() == 1
                ? Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                              "Do not trust its figures to the digits shown."))
                : Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                              "Do not trust their figures to the digits shown.")));
}

}  // namespace Kestrane
