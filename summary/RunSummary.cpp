#include "summary/RunSummary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <future>
#include <iomanip>
#include <limits>
#include <ostream>
#include <set>
#include <span>
#include <sstream>
#include <tuple>
#include <utility>

#include "cmmn/Elementary.h"
#include "cmmn/ParallelFor.h"
#include "cmmn/Workers.h"
#include "input/DataError.h"
#include "input/InputMessages.h"
#include "platform/Say.h"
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
constexpr int kShareDecimals = 4;
constexpr int kZDecimals = 1;
constexpr int kBayesDigits = 3;
// A figure that does not apply to its row, which R and pandas read as a
// missing number, as they read "NaN".
constexpr char kNotApplicable[] = "NA";
// The draws whose diagnostics run at once: a task on a row holds about a
// hundred bytes a draw, so this keeps them near 400 MB. The rows of a few
// chains run side by side; those of many chains take turns.
constexpr std::size_t kDrawsInFlight = std::size_t{1} << 22;

// NaN as "NaN", which R and pandas read as a missing number, and the
// infinities as "Inf" and "-Inf", which both read as numbers.
template <typename... Format>
std::string ToChars(double v, Format... format)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Inf" : "-Inf";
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
    const int magnitude = static_cast<int>(std::floor(cmmn::log10(sd)));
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

// "[0.41;0.39]": a bracketed list of round-trip numbers, text in every run.
std::string NumberList(const std::vector<double>& values)
{
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i == 0 ? "" : ";") + RoundTrip(values[i]);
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

// The row's most disagreeing chain lies too far from the others, or is
// what keeps R-hat from passing.
bool Disagrees(const ChainSummary& s, const ChainDisagreement& d)
{
    return d.chain >= 0 &&
           (std::fabs(d.z) > kChainZLimit || (!(s.rhat < kRhatLimit) && d.rhatWithout < kRhatLimit));
}

// A row of the summary as the verdict sees it.
struct RowView {
    std::string name;
    const ChainSummary* chain;
    const ChainDisagreement* disagreement;
    const SignShares* share;  // P(row > 0), where the row answers a question
    const char* above;        // "rho > 0", "mu1 > mu2"
};

std::array<RowView, kSummaryRows> RowsOf(const RunSummary& summary)
{
    std::array<RowView, kSummaryRows> rows;
    for (std::size_t i = 0; i < kParamCount; ++i)
        rows[i] = {RowName(i), &summary.params[i].chain, &summary.params[i].disagreement, nullptr, ""};
    for (std::size_t i = 0; i < kDerivedRows; ++i)
        rows[5 + i] = {RowName(5 + i), &summary.derived[i].chain, &summary.derived[i].disagreement, nullptr,
                       ""};
    rows[4].share = &summary.rhoSign;
    rows[4].above = "rho > 0";
    rows[5].share = &summary.differenceSign;
    rows[5].above = "mu1 > mu2";
    rows[7].share = &summary.differenceSign;
    rows[7].above = "d_z > 0";
    return rows;
}

// The exact figures a row's draws are held against, each with its standard
// error: rho's from the quadrature (no error of their own), every other
// row's from the exact draws where they were made.
struct ExactTarget {
    bool present = false;
    double q025 = 0, q50 = 0, q975 = 0, above = 0;
    double mcseQ025 = 0, mcseQ50 = 0, mcseQ975 = 0, mcseAbove = 0;
};

ExactTarget TargetOf(const RunSummary& summary, std::size_t row)
{
    if (row == 4) {
        const RhoPosterior& e = summary.exact;
        return {true, e.lower, e.median, e.upper, e.probPositive, 0, 0, 0, 0};
    }
    if (!summary.reference || !summary.reference->Drawn())
        return {};
    const ExactFigures& f = summary.reference->rows[row];
    return {true, f.q025, f.q50, f.q975, f.above, f.mcseQ025, f.mcseQ50, f.mcseQ975, f.mcseAbove};
}

// How far a figure of the draws lies from the exact one, in their errors
// combined as variances; NaN where neither has an error and they agree.
double FromExact(double draws, double mcse, double exact, double exactMcse)
{
    return (draws - exact) / std::sqrt(mcse * mcse + exactMcse * exactMcse);
}

// The distances of the row's 2.5%, 50% and 97.5% quantiles and share above
// zero from the exact ones; NaN where there is nothing to compare.
struct ExactDistances {
    double q025 = std::nan(""), q50 = std::nan(""), q975 = std::nan(""), above = std::nan("");
};

ExactDistances DistancesOf(const RunSummary& summary, const RowView& row, std::size_t i)
{
    const ExactTarget t = TargetOf(summary, i);
    ExactDistances d;
    if (!t.present)
        return d;
    const ChainSummary& s = *row.chain;
    d.q025 = FromExact(s.q025, s.mcseQ025, t.q025, t.mcseQ025);
    d.q50 = FromExact(s.q50, s.mcseMedian, t.q50, t.mcseQ50);
    d.q975 = FromExact(s.q975, s.mcseQ975, t.q975, t.mcseQ975);
    if (row.share != nullptr) {
        // The exact share's spread over the row's ESS is the error the share
        // of a sound chain has. It stands in where every draw fell on one
        // side (no MCSE of its own), and bounds the draws' own MCSE from
        // below where only a handful lie on one side, where that MCSE is
        // itself unreliable (one draw in 100000 against an exact 8e-5).
        const double expected = std::sqrt(t.above * (1 - t.above) / s.essBulk);
        const double mcse =
            std::isnan(row.share->mcseAbove) ? expected : std::max(row.share->mcseAbove, expected);
        d.above = FromExact(row.share->above, mcse, t.above, t.mcseAbove);
    }
    return d;
}

bool Beyond(double z)
{
    return std::fabs(z) >= kExactZLimit;
}

// What the verdict finds in a row: the reasons it falls short of R-hat and
// ESS (and a share without an MCSE where nothing exact confirms it), its
// distances from the exact posterior that lie beyond the limit, and whether
// its most disagreeing chain is apart.
struct RowFinding {
    std::vector<std::string> reasons;
    std::vector<std::string> offExact;
    bool apart = false;
};

RowFinding FindingOf(const RunSummary& summary, const RowView& row, std::size_t i)
{
    RowFinding f;
    const ChainSummary& s = *row.chain;
    if (!(s.rhat < kRhatLimit))
        f.reasons.push_back(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "R-hat %1"),
                                {Fixed(s.rhat, kRhatDecimals)}, kContext));
    if (!(s.essBulk > kEssLimit))
        f.reasons.push_back(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "bulk ESS %1"),
                                {Fixed(s.essBulk, 0)}, kContext));
    if (!(s.essTail > kEssLimit))
        f.reasons.push_back(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "tail ESS %1"),
                                {Fixed(s.essTail, 0)}, kContext));
    const ExactDistances d = DistancesOf(summary, row, i);
    if (row.share != nullptr && std::isnan(row.share->mcseAbove) && !TargetOf(summary, i).present)
        f.reasons.push_back(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "no MCSE of P(%1)"),
                                {std::string(row.above)}, kContext));
    const auto off = [&f](double z, const std::string& what) {
        if (Beyond(z))
            f.offExact.push_back(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "%1 %2 SE"),
                                     {what, Fixed(std::fabs(z), kZDecimals)}, kContext));
    };
    off(d.q50, Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "median"), {}, kContext));
    off(d.q025, Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "2.5% limit"), {}, kContext));
    off(d.q975, Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "97.5% limit"), {}, kContext));
    if (row.share != nullptr)
        off(d.above, "P(" + std::string(row.above) + ")");
    f.apart = Disagrees(s, *row.disagreement);
    return f;
}

std::array<RowFinding, kSummaryRows> FindingsOf(const RunSummary& summary)
{
    const std::array<RowView, kSummaryRows> rows = RowsOf(summary);
    std::array<RowFinding, kSummaryRows> findings;
    for (std::size_t i = 0; i < kSummaryRows; ++i)
        findings[i] = FindingOf(summary, rows[i], i);
    return findings;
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
        // Empty cells at the end leave no blanks behind.
        text.erase(text.find_last_not_of(' ') + 1);
        out << text << '\n';
    };
    line(header);
    for (const Cells& row : rows)
        line(row);
}

// Each chain's acceptance rates and proposal widths, a block each, a row
// per chain counted from 1.
void AddChainBlocks(std::vector<SummaryBlock>& blocks, const std::vector<ChainSettings>& chains)
{
    const std::string chain = Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "chain"), {}, kContext);
    SummaryBlock rates{
        Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "Acceptance rates of each chain's main run:"), {},
            kContext),
        {chain, Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "stages"), {}, kContext)},
        {}};
    SummaryBlock widths{
        Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "Proposal widths of each chain:"), {}, kContext),
        {chain},
        {}};
    for (Param p : kParams) {
        rates.header.emplace_back(LongName(p));
        widths.header.emplace_back(LongName(p));
    }
    for (std::size_t c = 0; c < chains.size(); ++c) {
        Cells& rate = rates.rows.emplace_back(Cells{std::to_string(c + 1), std::to_string(chains[c].stages)});
        Cells& width = widths.rows.emplace_back(Cells{std::to_string(c + 1)});
        for (Param p : kParams) {
            rate.push_back(Fixed(chains[c].rates[p], kRateDecimals));
            width.push_back(Significant(chains[c].widths[p], kWidthDigits));
        }
    }
    blocks.push_back(std::move(rates));
    blocks.push_back(std::move(widths));
}

// How Kass and Raftery (1995) read a Bayes factor B of rho != 0 against
// rho = 0: beyond 150, 20 and 3 very strong, strong and positive evidence,
// below 3 barely worth mentioning; the same of 1 / B for rho = 0.
std::string BayesFactorReading(double logBayesFactor)
{
    const struct {
        double above;  // B or 1 / B
        const char *of, *against;
    } kReadings[] = {
        {150, KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "very strong evidence of a correlation"),
         KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "very strong evidence of no correlation")},
        {20, KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "strong evidence of a correlation"),
         KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "strong evidence of no correlation")},
        {3, KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "positive evidence of a correlation"),
         KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "positive evidence of no correlation")},
        {1,
         KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "evidence of a correlation barely worth mentioning"),
         KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                 "evidence of no correlation barely worth mentioning")},
    };
    const double size = std::fabs(logBayesFactor);
    for (const auto& r : kReadings)
        if (size > cmmn::log(r.above) || r.above == 1)
            return Say(logBayesFactor < 0 ? r.against : r.of, {}, kContext);
    return "";
}

// "MCSE 0.00031", or in words where it cannot be computed, every draw
// lying on one side of zero.
std::string McseText(double mcse)
{
    if (std::isnan(mcse))
        return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "MCSE: every draw on one side"), {},
                   kContext);
    return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "MCSE %1"), {Significant(mcse, kErrorDigits)},
               kContext);
}

// "= 0.9990", or "> 0.9999" and "< 0.0001" for a probability that would
// round to 1 or 0 without being either.
std::string ProbabilityRelation(double p)
{
    const std::string shown = Fixed(p, kShareDecimals);
    const std::string one = Fixed(1, kShareDecimals), zero = Fixed(0, kShareDecimals);
    if (shown == one && p < 1)
        return "> " + Fixed(1 - cmmn::pow(10.0, -kShareDecimals), kShareDecimals);
    if (shown == zero && p > 0)
        return "< " + Fixed(cmmn::pow(10.0, -kShareDecimals), kShareDecimals);
    return "= " + shown;
}

// "P(mu1 > mu2) = 0.2500 (MCSE 0.02), P(mu1 < mu2) = ...".
std::string SharesLine(const SignShares& s, const char* above, const char* below)
{
    const auto share = [](double v) { return Fixed(v, kShareDecimals); };
    return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "P(%1) = %2 (%3), P(%4) = %5 (%6)."),
               {above, share(s.above), McseText(s.mcseAbove), below, share(s.below), McseText(s.mcseBelow)},
               kContext);
}

// A Bayes factor to kBayesDigits, or as exp(log) beyond a double's range.
std::string PlainFactor(double logFactor)
{
    const double factor = cmmn::exp(logFactor);
    return std::isfinite(factor) ? Significant(factor, kBayesDigits) : "exp(" + Fixed(logFactor, 1) + ")";
}

std::string LabelledName(const std::string& name, const RunSettings& r, std::size_t row);

// The exact draws' mean and quantiles of every row but rho's (whose exact
// figures are the quadrature's, in the answers), and how far the chain's
// quantiles lie from them in standard errors.
void AddExactBlock(std::vector<SummaryBlock>& blocks, const RunSummary& summary)
{
    SummaryBlock exact{
        Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                    "Exact posterior from %1 independent draws, and the chain's "
                                    "distance from it in SE:"),
            {std::to_string(summary.reference->draws)}, kContext),
        {"", Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mean"), {}, kContext), "2.5%", "50%",
         "97.5%", Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "z_2.5%"), {}, kContext),
         Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "z_50%"), {}, kContext),
         Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "z_97.5%"), {}, kContext)},
        {}};
    const std::array<RowView, kSummaryRows> views = RowsOf(summary);
    for (std::size_t i = 0; i < kSummaryRows; ++i) {
        if (i == 4)
            continue;
        const ExactFigures& f = summary.reference->rows[i];
        const int decimals = LocationDecimals(views[i].chain->sd);
        const auto at = [decimals](double v) { return Fixed(v, decimals); };
        const ExactDistances d = DistancesOf(summary, views[i], i);
        const auto z = [](double v) { return Fixed(v, kZDecimals); };
        exact.rows.push_back({LabelledName(views[i].name, summary.settings, i),
                              RowMoments(summary.pairs, i).mean ? at(f.mean) : "Inf", at(f.q025), at(f.q50),
                              at(f.q975), z(d.q025), z(d.q50), z(d.q975)});
    }
    blocks.push_back(std::move(exact));
}

// The paired Bayes factor of mu1 != mu2, with its one-sided forms.
std::string PairedLine(const ExactReference& reference)
{
    const PairedFactors& b = reference.paired;
    return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                       "Paired Bayes factor of mu1 ≠ mu2 (paired t model, Cauchy prior of "
                                       "scale %1 on d_z): %2 (ln %3); mu1 > mu2: %4, mu1 < mu2: %5."),
               {Significant(reference.effectScale, kBayesDigits), PlainFactor(b.log10), Fixed(b.log10, 2),
                PlainFactor(b.logPlus0), PlainFactor(b.logMinus0)},
               kContext);
}

// The answers to "is there a correlation?" and "is mu1 above mu2?": the
// exact posterior of rho, which is the answer, and its Bayes factor; then
// the draws' share and intervals of rho as the check of the chain, with the
// distance of their median from the exact one; then the draws' shares of
// mu1 - mu2, which nothing exact backs.
std::string PairsAnswers(const RunSummary& summary)
{
    const RhoPosterior& e = summary.exact;
    const ChainSummary& rho = summary.params[4].chain;
    const int decimals = LocationDecimals(rho.sd);
    const auto at = [decimals](double v) { return Fixed(v, decimals); };
    const std::string plain = PlainFactor(e.logBayesFactor10);
    std::string text =
        Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                    "rho, exact posterior: median %1, 95% equal-tailed interval "
                                    "%2 to %3, P(rho > 0) %4."),
            {at(e.median), at(e.lower), at(e.upper), ProbabilityRelation(e.probPositive)}, kContext) +
        "\n";
    text += Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                        "Bayes factor of ρ ≠ 0 against ρ = 0, with %1: %2 "
                                        "(ln %3), %4."),
                {RhoPriorText(summary.settings), plain, Fixed(e.logBayesFactor10, 2),
                 BayesFactorReading(e.logBayesFactor10)},
                kContext) +
            "\n";
    text += Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                        "One-sided Bayes factors, with the same prior: ρ > 0 against ρ = 0 "
                                        "%1 (ln %2), ρ < 0 against ρ = 0 %3 (ln %4)."),
                {PlainFactor(e.logBayesFactorPlus0), Fixed(e.logBayesFactorPlus0, 2),
                 PlainFactor(e.logBayesFactorMinus0), Fixed(e.logBayesFactorMinus0, 2)},
                kContext) +
            "\n";
    text += Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                        "Check from the draws: P(rho > 0) = %1 (%2); their median lies %3 "
                                        "MCSE from the exact one."),
                {Fixed(summary.rhoSign.above, kShareDecimals), McseText(summary.rhoSign.mcseAbove),
                 Fixed(std::fabs(rho.q50 - e.median) / rho.mcseMedian, kZDecimals)},
                kContext) +
            "\n";
    text +=
        Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                    "Their 95% intervals: %1 to %2 equal-tailed, %3 to %4 highest-density."),
            {at(rho.q025), at(rho.q975), at(rho.hpd.lower), at(rho.hpd.upper)}, kContext) +
        "\n";
    text += SharesLine(summary.differenceSign, "mu1 > mu2", "mu1 < mu2");
    if (summary.reference)
        text += "\n" + PairedLine(*summary.reference);
    return text;
}

// The data's columns a row speaks of, as a reader sees them (control
// characters escaped): x's for mu1 and sigma1, y's for mu2 and sigma2, both
// for the derived rows ("height − weight", "height / weight"); none for rho.
std::string RowColumns(const RunSettings& r, std::size_t row)
{
    const std::string x = EscapedValue(r.xColumn), y = EscapedValue(r.yColumn);
    switch (row) {
    case 0:
    case 2:
        return x;
    case 1:
    case 3:
        return y;
    case 5:
    case 7:
        return x + " \u2212 " + y;
    case 6:
        return x + " / " + y;
    default:
        return "";
    }
}

// "mu1 (height)": a row's name with the columns it speaks of, where it has
// any.
std::string LabelledName(const std::string& name, const RunSettings& r, std::size_t row)
{
    const std::string columns = RowColumns(r, row);
    if (columns.empty())
        return name;
    return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "%1 (%2)"), {name, columns}, kContext);
}

// The indicator of draw > 0 (above) or draw < 0, chain by chain.
std::vector<std::vector<double>> Indicators(Chains chains, bool above)
{
    std::vector<std::vector<double>> indicators;
    for (std::span<const double> chain : chains) {
        std::vector<double>& v = indicators.emplace_back(chain.size());
        for (std::size_t i = 0; i < chain.size(); ++i)
            v[i] = (above ? chain[i] > 0 : chain[i] < 0) ? 1.0 : 0.0;
    }
    return indicators;
}

// The share of the indicator's ones over every chain and the MCSE of that
// mean.
std::pair<double, double> ShareOf(const std::vector<std::vector<double>>& indicators)
{
    double ones = 0, draws = 0;
    std::vector<std::span<const double>> spans;
    for (const std::vector<double>& v : indicators) {
        for (double one : v)
            ones += one;
        draws += static_cast<double>(v.size());
        spans.emplace_back(v);
    }
    return {ones / draws, McseMean(spans)};
}

SignShares SignSharesOf(Chains chains)
{
    SignShares s;
    std::tie(s.above, s.mcseAbove) = ShareOf(Indicators(chains, true));
    std::tie(s.below, s.mcseBelow) = ShareOf(Indicators(chains, false));
    return s;
}

}  // namespace

std::future<ChainFigures> StartChainSummaries(const Posterior& posterior,
                                              std::span<const ChainRun> otherChains, bool ownThread)
{
    std::vector<const ChainDraws*> every{&posterior.Chains()};
    for (const ChainRun& other : otherChains)
        every.push_back(&other.draws);
    auto summarise = [chains = std::move(every)] {
        // Each chain's derived draws, made draw by draw.
        std::vector<std::array<std::vector<double>, kDerivedRows>> derived(chains.size());
        for (std::size_t c = 0; c < chains.size(); ++c) {
            const ChainDraws& d = *chains[c];
            const std::size_t n = d[Param::Mu1].size();
            for (std::vector<double>& row : derived[c])
                row.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                derived[c][0][i] = d[Param::Mu1][i] - d[Param::Mu2][i];
                derived[c][1][i] = d[Param::Sgm1][i] / d[Param::Sgm2][i];
                derived[c][2][i] = StandardisedEffect(d[Param::Mu1][i], d[Param::Mu2][i], d[Param::Sgm1][i],
                                                      d[Param::Sgm2][i], d[Param::Rho][i]);
            }
        }
        std::array<std::vector<std::span<const double>>, kSummaryRows> rows;
        for (std::size_t c = 0; c < chains.size(); ++c) {
            for (std::size_t i = 0; i < std::size(kParams); ++i)
                rows[i].emplace_back((*chains[c])[kParams[i]]);
            for (std::size_t i = 0; i < kDerivedRows; ++i)
                rows[5 + i].emplace_back(derived[c][i]);
        }

        // Tasks for each row's summary with its disagreeing chain (one sort
        // of the pooled draws for both) and the two shares, as many at once
        // as kDrawsInFlight and the workers allow, the rest as those are
        // done.
        ChainFigures figures;
        constexpr std::size_t kTasks = kSummaryRows + 2;
        const std::size_t perRow = chains.size() * (*chains.front())[Param::Mu1].size();
        const std::size_t together = std::clamp<std::size_t>(kDrawsInFlight / perRow, 1,
                                                             std::min<std::size_t>(kTasks, cmmn::Workers()));
        // Where the rows at once hold every worker, each row's parts run one
        // after the other on its own thread: more threads would only take
        // turns and evict each other's draws from the caches.
        const bool rowsFillWorkers = together >= cmmn::Workers();
        const auto task = [&](std::size_t t) {
            if (t < kSummaryRows) {
                const ChainsFigures row = SummariseAndCompareChains(rows[t], !rowsFillWorkers);
                figures.rows[t] = row.summary;
                figures.disagreement[t] = row.disagreement;
            } else if (t == kSummaryRows) {
                figures.rhoSign = SignSharesOf(rows[4]);
            } else {
                figures.differenceSign = SignSharesOf(rows[5]);
            }
        };
        cmmn::ParallelFor(kTasks, static_cast<unsigned>(together), task);
        return figures;
    };
    if (!ownThread)
        return std::async(std::launch::deferred, std::move(summarise));
    return cmmn::StartTask(std::move(summarise));
}

MomentsExist RowMoments(long long pairs, std::size_t row)
{
    // rho is bounded and every moment of d_z exists; the other rows move
    // with the scales.
    if (pairs == 0 || row == 4 || row == 7)
        return {};
    return MomentsOfScaleLikeRows(pairs);
}

std::string RowName(std::size_t row)
{
    return row < 5 ? std::string(LongName(kParams[row])) : std::string(kDerivedNames[row - 5]);
}

RunSummary MakeRunSummary(const ChainFigures& figures, const ChainsResult& run, RunSettings settings,
                          RhoPosterior exact, long long pairs, std::optional<ExactReference> reference)
{
    RunSummary summary;
    summary.settings = std::move(settings);
    const RunResult& first = run.first;
    for (std::size_t i = 0; i < summary.params.size(); ++i) {
        const Param p = kParams[i];
        summary.params[i] = {p, figures.rows[i], first.rates[p], first.widths[p], figures.disagreement[i]};
    }
    for (std::size_t i = 0; i < kDerivedRows; ++i)
        summary.derived[i] = {kDerivedNames[i], figures.rows[5 + i], figures.disagreement[5 + i]};
    summary.chains.push_back({first.stages, first.rates, first.widths});
    for (const ChainRun& other : run.others)
        summary.chains.push_back({static_cast<int>(other.stages.size()), other.rates, other.widths});
    summary.rhoSign = figures.rhoSign;
    summary.differenceSign = figures.differenceSign;
    summary.exact = std::move(exact);
    summary.pairs = pairs;
    summary.reference = std::move(reference);
    return summary;
}

void WriteSummaryCsv(std::ostream& out, const RunSummary& summary)
{
    out << "parameter,mean,sd,q2.5,q25,q50,q75,q97.5,hpd95_lower,hpd95_upper,ess_bulk,ess_tail,rhat,"
           "mcse_mean,mcse_median,mcse_q2.5,mcse_q97.5,acceptance,proposal_width,"
           "version,tuning_stages,stage_iterations,main_iterations,generator,tuning_stream_first,"
           "tuning_stream_last,main_stream,data_file,rows_left_out,left_out_lines,"
           "chains,chain_tuning_stages,chain_acceptance,chain_proposal_width,"
           "most_disagreeing_chain,disagreement_z,rhat_without_it,"
           "p_gt_0,mcse_p_gt_0,p_lt_0,mcse_p_lt_0,"
           "exact_mean,exact_q2.5,exact_q50,exact_q97.5,exact_p_gt_0,q50_from_exact_in_mcse,"
           "log_bf10,bf10,shift_x,shift_y,x_column,y_column,n,r,"
           "rho_prior,rho_prior_width,exact_log_p_gt_0,log_bf_plus0,bf_plus0,log_bf_minus0,bf_minus0,"
           "verdict_ok,exact_mcse_mean,exact_mcse_q2.5,exact_mcse_q50,exact_mcse_q97.5,"
           "exact_mcse_p_gt_0,q2.5_from_exact_in_se,q50_from_exact_in_se,q97.5_from_exact_in_se,"
           "p_gt_0_from_exact_in_se,exact_draws,paired_log_bf10,paired_bf10,paired_log_bf_plus0,"
           "paired_log_bf_minus0,effect_prior_scale\n";
    const RunSettings& r = summary.settings;
    std::vector<double> stages;
    for (const ChainSettings& c : summary.chains)
        stages.push_back(c.stages);
    const std::string settings =
        r.version + ',' + std::to_string(r.stages) + ',' + std::to_string(r.stageIterations) + ',' +
        std::to_string(r.mainIterations) + ',' + kGenerator + ',' + StreamNumber(r.tuningStreams, false) +
        ',' + StreamNumber(r.tuningStreams, true) + ',' + std::to_string(r.mainStream) + ',' +
        CsvField(r.dataFile) + ',' + std::to_string(r.rowsLeftOut) + ',' + LineList(r.leftOutLines) + ',' +
        std::to_string(summary.chains.size()) + ',' + NumberList(stages);
    // After every column above on every row, so that a script that counts
    // those keeps working: which pairs were analysed.
    const std::string pairs = ',' + CsvField(r.xColumn) + ',' + CsvField(r.yColumn) + ',' +
                              std::to_string(r.pairs) + ',' + RoundTrip(r.r);
    const auto numbers = [](std::initializer_list<double> values) {
        std::string text;
        for (double v : values)
            text += ',' + RoundTrip(v);
        return text;
    };
    const auto notApplicable = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += std::string(",") + kNotApplicable;
        return text;
    };
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // A mean or SD that diverges is Inf, a number; the MCSE of a mean that
    // does not exist does not apply.
    const auto figures = [&](const ChainSummary& s, std::size_t row) {
        const MomentsExist m = RowMoments(summary.pairs, row);
        return numbers({m.mean ? s.mean : kInf, m.sd ? s.sd : kInf, s.q025, s.q25, s.q50, s.q75, s.q975,
                        s.hpd.lower, s.hpd.upper, s.essBulk, s.essTail, s.rhat}) +
               (m.mean ? numbers({s.mcseMean}) : notApplicable(1)) +
               numbers({s.mcseMedian, s.mcseQ025, s.mcseQ975});
    };
    // The chain counted from 1; NaN where no chain could be told apart.
    const auto disagreement = [&](const ChainDisagreement& d) {
        if (summary.chains.size() < 2)
            return notApplicable(3);
        return numbers({d.chain < 0 ? std::nan("") : d.chain + 1.0, d.z, d.rhatWithout});
    };
    const auto shares = [&numbers](const SignShares& s) {
        return numbers({s.above, s.mcseAbove, s.below, s.mcseBelow});
    };
    const std::string shift = numbers({r.shift.x, r.shift.y});
    // A Bayes factor's logarithm and the factor, NA where it lies beyond a
    // double's range.
    const auto factorColumns = [&](double logFactor) {
        const double factor = cmmn::exp(logFactor);
        return numbers({logFactor}) + (std::isfinite(factor) ? numbers({factor}) : notApplicable(1));
    };
    const std::string prior = ',' + cmmn::RhoPriorName(r.rhoPrior) + numbers({r.rhoPrior.width});
    constexpr int kSidedColumns = 5;
    // The rho row's exact log P(rho > 0) and one-sided Bayes factors.
    const auto sided = [&](std::size_t row) {
        if (row != 4)
            return notApplicable(kSidedColumns);
        const RhoPosterior& e = summary.exact;
        return numbers({e.logProbPositive}) + factorColumns(e.logBayesFactorPlus0) +
               factorColumns(e.logBayesFactorMinus0);
    };
    const std::array<RowView, kSummaryRows> views = RowsOf(summary);
    const std::array<bool, kSummaryRows> ok = VerdictOk(summary);
    // From exact_mean to bf10: rho's from the quadrature, the other rows'
    // from the exact draws.
    const auto exactColumns = [&](std::size_t row) {
        const ChainSummary& s = *views[row].chain;
        if (row == 4) {
            const RhoPosterior& e = summary.exact;
            const double bayes = cmmn::exp(e.logBayesFactor10);
            return numbers({e.mean, e.lower, e.median, e.upper, e.probPositive,
                            (s.q50 - e.median) / s.mcseMedian, e.logBayesFactor10}) +
                   (std::isfinite(bayes) ? numbers({bayes}) : notApplicable(1));
        }
        if (!summary.reference || !summary.reference->Drawn())
            return notApplicable(8);
        const ExactFigures& f = summary.reference->rows[row];
        return numbers({RowMoments(summary.pairs, row).mean ? f.mean : kInf, f.q025, f.q50, f.q975}) +
               (views[row].share != nullptr ? numbers({f.above}) : notApplicable(1)) + notApplicable(3);
    };
    // From verdict_ok on.
    const auto appended = [&](std::size_t row) {
        std::string line = ok[row] ? ",1" : ",0";
        const ExactDistances d = DistancesOf(summary, views[row], row);
        const bool share = views[row].share != nullptr;
        if (row == 4) {
            line += notApplicable(5);
        } else if (!summary.reference || !summary.reference->Drawn()) {
            line += notApplicable(5);
        } else {
            const ExactFigures& f = summary.reference->rows[row];
            line += (RowMoments(summary.pairs, row).mean ? numbers({f.mcseMean}) : notApplicable(1)) +
                    numbers({f.mcseQ025, f.mcseQ50, f.mcseQ975}) +
                    (share ? numbers({f.mcseAbove}) : notApplicable(1));
        }
        if (row == 4 || (summary.reference && summary.reference->Drawn()))
            line += numbers({d.q025, d.q50, d.q975}) + (share ? numbers({d.above}) : notApplicable(1));
        else
            line += notApplicable(4);
        line += summary.reference ? ',' + std::to_string(summary.reference->draws) : notApplicable(1);
        if (row == 5 && summary.reference) {
            const PairedFactors& b = summary.reference->paired;
            const double bayes = cmmn::exp(b.log10);
            line += numbers({b.log10}) + (std::isfinite(bayes) ? numbers({bayes}) : notApplicable(1)) +
                    numbers({b.logPlus0, b.logMinus0, summary.reference->effectScale});
        } else {
            line += notApplicable(5);
        }
        return line;
    };
    constexpr int kShareColumns = 4;
    for (std::size_t i = 0; i < summary.params.size(); ++i) {
        const ParamSummary& p = summary.params[i];
        std::vector<double> rates, widths;
        for (const ChainSettings& c : summary.chains) {
            rates.push_back(c.rates[p.param]);
            widths.push_back(c.widths[p.param]);
        }
        out << std::string(LongName(p.param)) << figures(p.chain, i) << numbers({p.acceptance, p.width})
            << ',' << settings << ',' << NumberList(rates) << ',' << NumberList(widths)
            << disagreement(p.disagreement)
            << (views[i].share != nullptr ? shares(*views[i].share) : notApplicable(kShareColumns))
            << exactColumns(i) << shift << pairs << prior << sided(i) << appended(i) << '\n';
    }
    for (std::size_t i = 0; i < kDerivedRows; ++i) {
        const std::size_t row = 5 + i;
        const DerivedSummary& d = summary.derived[i];
        out << d.name << figures(d.chain, row) << notApplicable(2) << ',' << settings << notApplicable(2)
            << disagreement(d.disagreement)
            << (views[row].share != nullptr ? shares(*views[row].share) : notApplicable(kShareColumns))
            << exactColumns(row) << shift << pairs << prior << sided(row) << appended(row) << '\n';
    }
}

namespace {

// The paragraph's largest count of decimals: probabilities as APA style
// gives them, three places.
constexpr int kParagraphShareDecimals = 3;
// rho's figures in two decimals unless the chain's MCSE allows fewer, or a
// posterior narrower than a hundredth needs more.
constexpr int kRhoDecimals = 2;

// The decimals that `mcse` leaves a figure: the place of the last digit is
// at least two MCSE, so that the digit shown is within one of the truth;
// unbounded where there is no MCSE.
int McseDecimals(double mcse)
{
    if (!(mcse > 0) || !std::isfinite(mcse))
        return kMaxDecimals;
    return std::clamp(static_cast<int>(std::floor(-cmmn::log10(2 * mcse))), 0, kMaxDecimals);
}

// A figure of the paragraph: `decimals` places, the minus sign U+2212, and
// without its leading zero where the figure can never reach 1 in size (a
// correlation, a probability), as APA style writes those.
std::string PaperNumber(double v, int decimals, bool noLeadingZero = false)
{
    std::string text = Fixed(std::fabs(v), decimals);
    if (noLeadingZero && text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    const bool negative = v < 0 && text.find_first_not_of("0.") != std::string::npos;
    return negative ? "\u2212" + text : text;
}

// "= .998", or "> .999" and "< .001" where the share would round to 1 or 0;
// `decimals` at most kParagraphShareDecimals.
std::string PaperProbability(double p, int decimals)
{
    decimals = std::clamp(decimals, 1, kParagraphShareDecimals);
    const std::string shown = PaperNumber(p, decimals, true);
    if (shown == Fixed(1, decimals))
        return "> " + PaperNumber(1 - cmmn::pow(10.0, -decimals), decimals, true);
    if (shown.find_first_not_of("0.") == std::string::npos)
        return "< " + PaperNumber(cmmn::pow(10.0, -decimals), decimals, true);
    return "= " + shown;
}

// "160", "7.39", "0.512": three significant digits; a factor from 1000 or
// below 1/1000 as "2.5 × 10^6", from its logarithm, so that it needs no
// double beyond e^709.
std::string PaperBayesFactor(double logBayesFactor)
{
    const double log10 = logBayesFactor / cmmn::log(10.0);
    if (std::fabs(log10) < 3)
        return Significant(cmmn::exp(logBayesFactor), kBayesDigits);
    double exponent = std::floor(log10);
    std::string mantissa = Fixed(cmmn::pow(10.0, log10 - exponent), 1);
    if (mantissa == "10.0") {
        mantissa = "1.0";
        exponent += 1;
    }
    return mantissa + " \u00d7 10^" + PaperNumber(exponent, 0);
}

// "100,000": a count with its thousands grouped, as both languages write it
// in a paper.
std::string Grouped(long long count)
{
    std::string digits = std::to_string(count);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// "μ1", "σ2", "ρ": a parameter as a paper writes it.
std::string PaperName(std::size_t row)
{
    static constexpr const char* kNames[kSummaryRows] = {
        "\u03bc1",         "\u03bc2", "\u03c31", "\u03c32", "\u03c1", "\u03bc1 \u2212 \u03bc2",
        "\u03c31/\u03c32", "d_z"};
    return kNames[row];
}

// "ρ", "μ1 and ρ", "μ1, σ2 and ρ".
std::string NameList(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        text += (i == 0 ? "" : Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", ", "), {}, kContext)) +
                names[i];
    if (names.size() < 2)
        return names.empty() ? "" : names.front();
    return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "%1 and %2"), {text, names.back()}, kContext);
}

// The sentence on the chains' checks: they pass, or the rows that the
// verdict names (short of R-hat or ESS, a chain apart, or off the exact
// posterior).
std::string ChecksSentence(const RunSummary& summary)
{
    std::vector<std::string> shortOf;
    const std::array<bool, kSummaryRows> ok = VerdictOk(summary);
    for (std::size_t row = 0; row < kSummaryRows; ++row)
        if (!ok[row])
            shortOf.push_back(PaperName(row));
    const std::string chains = std::to_string(summary.chains.size());
    const std::string draws = Grouped(summary.settings.mainIterations);
    const std::string rhat = Fixed(kRhatLimit, 2), ess = Fixed(kEssLimit, 0);
    if (summary.chains.size() < 2) {
        if (shortOf.empty())
            return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                               "The Markov chain of %1 draws passed its convergence "
                                               "checks: split R-hat below %2 and bulk and tail effective "
                                               "sample sizes above %3 for every parameter."),
                       {draws, rhat, ess}, kContext);
        return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                           "The Markov chain of %1 draws fell short of its convergence "
                                           "checks (split R-hat below %2, bulk and tail effective sample "
                                           "sizes above %3) for %4, so these figures are not reliable to "
                                           "the digits shown."),
                   {draws, rhat, ess, NameList(shortOf)}, kContext);
    }
    if (shortOf.empty())
        return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                           "The %1 Markov chains of %2 draws each passed their convergence "
                                           "checks: R-hat below %3 and bulk and tail effective sample sizes "
                                           "above %4 for every parameter, and no chain apart from the "
                                           "others."),
                   {chains, draws, rhat, ess}, kContext);
    return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                       "The %1 Markov chains of %2 draws each fell short of their "
                                       "convergence checks (R-hat below %3, bulk and tail effective sample "
                                       "sizes above %4, no chain apart from the others) for %5, so these "
                                       "figures are not reliable to the digits shown."),
               {chains, draws, rhat, ess, NameList(shortOf)}, kContext);
}

}  // namespace

std::string ResultsParagraph(const RunSummary& summary)
{
    const RunSettings& r = summary.settings;
    const std::string x = EscapedValue(r.xColumn), y = EscapedValue(r.yColumn);
    const RhoPosterior& e = summary.exact;

    // rho's figures are the exact posterior's; the draws' median, which the
    // chain checks them by, bounds their decimals by its MCSE.
    const ChainSummary& rho = summary.params[4].chain;
    const int rhoDecimals =
        std::min(McseDecimals(rho.mcseMedian), std::max(kRhoDecimals, LocationDecimals(rho.sd) - 2));
    const auto atRho = [rhoDecimals](double v) { return PaperNumber(v, rhoDecimals, true); };
    const std::string correlation = Say(
        KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                "Under a bivariate normal model with flat priors, the posterior median of "
                                "the correlation ρ between %1 and %2 (n = %3 pairs) was %4, 95% credible "
                                "interval [%5, %6], P(ρ > 0) %7."),
        {x, y, Grouped(r.pairs), atRho(e.median), atRho(e.lower), atRho(e.upper),
         PaperProbability(e.probPositive, kParagraphShareDecimals)},
        kContext);
    const std::string bayes =
        Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                    "With %1, the Bayes factor for ρ ≠ 0 against ρ = 0 was BF10 = %2."),
            {RhoPriorText(r), PaperBayesFactor(e.logBayesFactor10)}, kContext);

    // The difference's figures are the draws' own, each with its MCSE.
    const ChainSummary& d = summary.derived[0].chain;
    const int dDecimals = std::max(0, std::min(McseDecimals(std::max({d.mcseMedian, d.mcseQ025, d.mcseQ975})),
                                               LocationDecimals(d.sd) - 1));
    const auto atD = [dDecimals](double v) { return PaperNumber(v, dDecimals); };
    const SignShares& sign = summary.differenceSign;
    // Every draw on one side leaves no MCSE: the share is then as far as
    // three decimals can say.
    const int shareDecimals =
        std::isnan(sign.mcseAbove) ? kParagraphShareDecimals : McseDecimals(sign.mcseAbove);
    const std::string difference = Say(
        KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                "The posterior median of the difference between the means, μ1 − μ2 (%1 − "
                                "%2), was %3, 95% credible interval [%4, %5], P(μ1 > μ2) %6."),
        {x, y, atD(d.q50), atD(d.q025), atD(d.q975), PaperProbability(sign.above, shareDecimals)}, kContext);
    return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "%1 %2 %3 %4"),
               {correlation, bayes, difference, ChecksSentence(summary)}, kContext);
}

std::string RhoPriorText(const RunSettings& settings)
{
    const cmmn::RhoPrior& prior = settings.rhoPrior;
    if (prior.Uniform())
        return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "a uniform prior on ρ from −1 to 1"), {},
                   kContext);
    return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                       "a stretched beta prior of width %1 on ρ from −1 to 1"),
               {Significant(prior.width, 6)}, kContext);
}

SummaryTableText SummaryTable(const RunSummary& summary)
{
    SummaryTableText table;
    std::ostringstream out;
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
                      settings, kContext)
                : Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                              "Kestrane %1: %2 tuning stages of %3 iterations, then a "
                                              "main run of %4; generator %5, tuning streams %6, main "
                                              "stream %7."),
                      settings, kContext))
        << "\n";
    if (r.rowsLeftOut > 0)
        out << Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                           "Rows left out for a missing x or y: %1. %2"),
                   {std::to_string(r.rowsLeftOut), LeftOutLinesText(r.rowsLeftOut, r.leftOutLines)}, kContext)
            << "\n";
    if (r.shift.Any())
        out << Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                           "The chains worked from x less %1 and y less %2, and every "
                                           "draw of mu1 and mu2 has them added back."),
                   {Significant(r.shift.x, 15), Significant(r.shift.y, 15)}, kContext)
            << "\n";
    table.settings = out.str();

    std::vector<Cells> where, precision;
    const auto addRows = [&where, &precision, &summary](std::size_t row, const ChainSummary& s,
                                                        const std::string& acceptance,
                                                        const std::string& width) {
        const std::string name = LabelledName(RowName(row), summary.settings, row);
        const MomentsExist m = RowMoments(summary.pairs, row);
        // Where the SD diverges the draws' spread still sets the decimals.
        const int decimals = LocationDecimals(s.sd);
        const auto at = [decimals](double v) { return Fixed(v, decimals); };
        where.push_back({name, m.mean ? at(s.mean) : "Inf", m.sd ? at(s.sd) : "Inf", at(s.q025), at(s.q25),
                         at(s.q50), at(s.q75), at(s.q975), at(s.hpd.lower), at(s.hpd.upper)});
        const auto sig = [](double v) { return Significant(v, kErrorDigits); };
        precision.push_back({name, Fixed(s.essBulk, 0), Fixed(s.essTail, 0), Fixed(s.rhat, kRhatDecimals),
                             m.mean ? sig(s.mcseMean) : kNotApplicable, sig(s.mcseMedian), sig(s.mcseQ025),
                             sig(s.mcseQ975), acceptance, width});
    };
    for (std::size_t i = 0; i < summary.params.size(); ++i)
        addRows(i, summary.params[i].chain, Fixed(summary.params[i].acceptance, kRateDecimals),
                Significant(summary.params[i].width, kWidthDigits));
    for (std::size_t i = 0; i < kDerivedRows; ++i)
        addRows(5 + i, summary.derived[i].chain, "", "");
    table.blocks.push_back(
        {Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "From the draws (95% intervals: 2.5% to 97.5% "
                                                             "equal-tailed, hpd95 highest-density):"),
             {}, kContext),
         {"", Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mean"), {}, kContext),
          Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "sd"), {}, kContext), "2.5%", "25%", "50%",
          "75%", "97.5%", Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "hpd95_lo"), {}, kContext),
          Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "hpd95_hi"), {}, kContext)},
         std::move(where)});
    table.blocks.push_back(
        {"",
         {"", Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "ess_bulk"), {}, kContext),
          Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "ess_tail"), {}, kContext), "rhat",
          Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mcse_mean"), {}, kContext),
          Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mcse_50%"), {}, kContext),
          Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mcse_2.5%"), {}, kContext),
          Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mcse_97.5%"), {}, kContext),
          Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "accept"), {}, kContext),
          Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "width"), {}, kContext)},
         std::move(precision)});
    if (summary.reference && summary.reference->Drawn())
        AddExactBlock(table.blocks, summary);
    if (summary.chains.size() > 1)
        AddChainBlocks(table.blocks, summary.chains);
    table.answers = PairsAnswers(summary);
    table.verdict = Verdict(summary);
    return table;
}

void WriteSummaryTable(std::ostream& out, const RunSummary& summary)
{
    const SummaryTableText table = SummaryTable(summary);
    out << table.settings << '\n';
    for (std::size_t b = 0; b < table.blocks.size(); ++b) {
        const SummaryBlock& block = table.blocks[b];
        if (b > 0)
            out << '\n';
        if (!block.title.empty())
            out << block.title << '\n';
        WriteBlock(out, block.header, block.rows);
    }
    out << '\n' << table.answers << '\n';
    out << '\n' << table.verdict << '\n';
}

namespace {

// The parts joined by the catalogue's list separator.
std::string JoinedList(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text +=
            (text.empty() ? "" : Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", ", "), {}, kContext)) +
            part;
    return text;
}

// With too few pairs for some moments to exist: which, and what to quote.
std::string MomentsNote(const RunSummary& summary)
{
    std::vector<std::string> means, sds;
    for (std::size_t i = 0; i < kSummaryRows; ++i) {
        const MomentsExist m = RowMoments(summary.pairs, i);
        if (!m.mean)
            means.push_back(RowName(i));
        if (!m.sd)
            sds.push_back(RowName(i));
    }
    if (sds.empty())
        return "";
    std::string text =
        Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                    "With %1 pairs these posterior moments do not exist (Inf):"),
            {std::to_string(summary.pairs)}, kContext);
    if (!means.empty())
        text += "\n" + Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "  means: %1"),
                           {JoinedList(means)}, kContext);
    text += "\n" + Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "  standard deviations: %1"),
                       {JoinedList(sds)}, kContext);
    return text + "\n" +
           Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                       "Quote their medians and 95% limits, not means or SDs."),
               {}, kContext);
}

// The verdict's indented lines, one per row that has each kind of finding,
// in row order, and the chains that disagree with the others.
struct VerdictLines {
    std::vector<std::string> short_, offExact, apart;
    std::set<int> apartChains;
};

VerdictLines VerdictLinesOf(const RunSummary& summary)
{
    const std::array<RowFinding, kSummaryRows> findings = FindingsOf(summary);
    const std::array<RowView, kSummaryRows> rows = RowsOf(summary);
    VerdictLines lines;
    for (std::size_t i = 0; i < kSummaryRows; ++i) {
        const RowFinding& f = findings[i];
        if (f.apart) {
            const ChainDisagreement& d = *rows[i].disagreement;
            lines.apart.push_back(
                Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                            "  %1: chain %2, mean %3 SE from the others'; R-hat "
                                            "%4 without it"),
                    {rows[i].name, std::to_string(d.chain + 1), Fixed(d.z, kZDecimals),
                     Fixed(d.rhatWithout, kRhatDecimals)},
                    kContext));
            lines.apartChains.insert(d.chain);
        }
        if (!f.reasons.empty())
            lines.short_.push_back(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "  %1: %2"),
                                       {rows[i].name, JoinedList(f.reasons)}, kContext));
        if (!f.offExact.empty())
            lines.offExact.push_back(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "  %1: %2"),
                                         {rows[i].name, JoinedList(f.offExact)}, kContext));
    }
    return lines;
}

// The verdict where every row is within the limits, the draws agree with
// the exact posterior and no chain disagrees.
std::string AllWellVerdict(const RunSummary& summary, const std::vector<std::string>& limits)
{
    if (summary.chains.size() > 1)
        return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                           "Verdict: R-hat below %1 and bulk and tail ESS above %2 for every "
                                           "parameter, and no chain disagrees with the others; the %3 "
                                           "chains are long enough for these figures."),
                   {limits[0], limits[1], std::to_string(summary.chains.size())}, kContext);
    return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                       "Verdict: R-hat below %1 and bulk and tail ESS above %2 "
                                       "for every parameter; the chain is long enough for these "
                                       "figures."),
               limits, kContext);
}

// The rows short of the limits, under the verdict's first line; empty where
// there are none.
std::string ShortOfLimits(const std::vector<std::string>& short_, const std::vector<std::string>& limits)
{
    if (short_.empty())
        return "";
    std::string text =
        Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                    "Verdict: these fall short of R-hat below %1 and bulk and tail "
                                    "ESS above %2:"),
            limits, kContext);
    for (const std::string& line : short_)
        text += "\n" + line;
    return text + "\n" +
           (short_.size() == 1
                ? Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                              "Do not trust its figures to the digits shown."),
                      {}, kContext)
                : Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                              "Do not trust their figures to the digits shown."),
                      {}, kContext));
}

// The rows whose draws lie off the exact posterior, after `text` (the
// verdict's first line where it is still empty).
void AppendOffExact(std::string& text, const std::vector<std::string>& offExact,
                    const std::vector<std::string>& limits)
{
    if (offExact.empty())
        return;
    text += text.empty() ? Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                                       "Verdict: R-hat below %1 and bulk and tail ESS above "
                                                       "%2 for every parameter, but:"),
                               limits, kContext) +
                               "\n"
                         : "\n";
    text += Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                        "The draws lie %1 or more SE from the exact posterior in:"),
                {Fixed(kExactZLimit, 0)}, kContext);
    for (const std::string& line : offExact)
        text += "\n" + line;
    text += "\n" + Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                               "The chain misses the posterior there: quote the exact "
                                               "figures."),
                       {}, kContext);
}

// The chains that disagree with the others, after `text` (the verdict's
// first line where it is still empty).
void AppendApart(std::string& text, const VerdictLines& lines, const std::vector<std::string>& limits)
{
    if (lines.apart.empty())
        return;
    if (text.empty())
        text = Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                           "Verdict: R-hat below %1 and bulk and tail ESS above %2 for every "
                                           "parameter, but not every chain agrees with the others."),
                   limits, kContext);
    const bool one = lines.apartChains.size() == 1;
    text +=
        "\n" +
        (one ? Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "This chain disagrees with the others:"),
                   {}, kContext)
             : Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "These chains disagree with the others:"),
                   {}, kContext));
    for (const std::string& line : lines.apart)
        text += "\n" + line;
    text +=
        "\n" +
        (one ? Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                           "Look at its trace before you trust the figures over all chains."),
                   {}, kContext)
             : Say(KESTRANE_TRANSLATE_NOOP(
                       "Kestrane::RunSummary",
                       "Look at their traces before you trust the figures over all chains."),
                   {}, kContext));
}

}  // namespace

std::string Verdict(const RunSummary& summary)
{
    const std::vector<std::string> limits{Fixed(kRhatLimit, 2), Fixed(kEssLimit, 0)};
    const VerdictLines lines = VerdictLinesOf(summary);
    std::string text;
    if (lines.short_.empty() && lines.apart.empty() && lines.offExact.empty()) {
        text = AllWellVerdict(summary, limits);
    } else {
        text = ShortOfLimits(lines.short_, limits);
        AppendOffExact(text, lines.offExact, limits);
        AppendApart(text, lines, limits);
    }
    const std::string moments = MomentsNote(summary);
    return moments.empty() ? text : text + "\n" + moments;
}

std::array<bool, kSummaryRows> VerdictOk(const RunSummary& summary)
{
    const std::array<RowFinding, kSummaryRows> findings = FindingsOf(summary);
    std::array<bool, kSummaryRows> ok{};
    for (std::size_t i = 0; i < kSummaryRows; ++i)
        ok[i] = findings[i].reasons.empty() && findings[i].offExact.empty() && !findings[i].apart;
    return ok;
}

}  // namespace Kestrane

namespace Kestrane {

std::string SummaryCsvField(const std::string& text)
{
    return CsvField(text);
}

void WriteAlignedBlock(std::ostream& out, const std::vector<std::string>& header,
                       const std::vector<std::vector<std::string>>& rows)
{
    WriteBlock(out, header, rows);
}

}  // namespace Kestrane
