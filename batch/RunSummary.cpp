/*
 * Turns the draws of a run's chains into figures for each posterior row and reports them as a wide
 * CSV or as a text table with answers and a verdict. StartChainSummaries computes the figures on
 * background threads; MakeRunSummary joins them with the settings, the quadrature's posterior of
 * rho and the optional exact reference into one RunSummary, which the writers only read. Rows go
 * by number throughout: 0 to 4 are the parameters in kParams order, 5 is mu1 - mu2, 6 the ratio of
 * the two sgm, 7 d_z, so all arrays have to keep that order. The CSV's verdict_ok and the text of
 * Verdict rest on the same findings, so they agree on which rows pass.
 */
#include "batch/RunSummary.h"

#include <algorithm>
#include <atomic>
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

#include "cmmn/Workers.h"
#include "platform/Translations.h"

namespace Kestrane {

namespace {

// Has to equal the context written out in the KESTRANE_TRANSLATE_NOOP calls below: Say passes this
// one to the lookup, so a change to one needs the same change to the others.
constexpr char kContext[] = "Kestrane::RunSummary";
// Only reported, in the CSV's generator column and the table's settings line; it selects nothing
// here.
constexpr char kGenerator[] = "MRG32k3a";
// Where the posterior lies is shown to the hundredth of its standard
// deviation, the errors and widths to a few significant digits.
constexpr int kSdDigits = 3;
// Upper end for LocationDecimals: a standard deviation of 2e-15 would ask for 17 decimals and gets
// 12.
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
    // NaN and the infinities are taken out first because std::to_chars would write them in lower
    // case, as "nan" and "inf".
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Inf" : "-Inf";
    char buf[32];
    // to_chars puts no null at the end, so the string has to be built from the end pointer it
    // returns.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, format...);
    return std::string(buf, r.ptr);
}

// Shortest text that reads back as v.
std::string RoundTrip(double v)
{
    return ToChars(v);
}

// The general format drops trailing zeros and turns to an exponent for small and large values:
// with 2 digits, 0.00031 stays "0.00031", 0.000031 becomes "3.1e-05" and 150 becomes "1.5e+02".
std::string Significant(double v, int digits)
{
    return ToChars(v, std::chars_format::general, digits);
}

// Keeps trailing zeros, so figures given the same decimals line up in a column: 0.5 with 3
// decimals is "0.500".
std::string Fixed(double v, int decimals)
{
    return ToChars(v, std::chars_format::fixed, decimals);
}

// Decimals that show the standard deviation to kSdDigits significant
// digits: 2 for 1.27, 4 for 0.0712.
int LocationDecimals(double sd)
{
    // Written as a negation so that NaN lands here too, along with zero and negatives. None of
    // them has a usable power of ten: log10(0) is minus infinity, and converting that to int is
    // undefined.
    if (!(sd > 0) || !std::isfinite(sd))
        return kSdDigits;
    // The power of ten of the leading digit. For 0.0712 the log is -1.15 and the floor -2, so 3 -
    // 1 + 2 = 4 decimals; for 1270 it is 3, which gives -1 and is clamped to 0.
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
    // Only the two ends are read, so the streams must be consecutive and in ascending order: 0, 1
    // and 3 would also read "0-3".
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
    // Semicolons between the entries keep commas out of the field, so callers can put it into a
    // CSV line without CsvField.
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
    // A name such as a"b.csv becomes "a""b.csv": the doubled quote is how a CSV reader tells a
    // quote in the text from the one that closes the field.
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The values fill %1, %2 and so on in order, so a caller's list has to follow the numbering in its
// English text, and a translation may move the numbers but not renumber them.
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
        // The lead byte tells how many bytes the character takes. The text has to be valid UTF-8:
        // a continuation byte met here would count as the lead of a two-byte character.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift leaves only the payload bits of the lead byte, 0x0F for three bytes, and the
        // loop appends six bits from each byte after it. E6 97 A5 gives 0x6, then 0x197, then
        // 0x65E5, which falls in a wide range and counts two columns.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        // The second condition stops at the end of a string that was cut inside a character.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        // U+303F lies within the second range but takes a single column, hence its exclusion.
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
    // A negative chain means none could be singled out. A large z is enough by itself; otherwise
    // the row's R-hat has to fail and pass once this chain is left out. The negated comparison
    // lets a NaN R-hat count as failing, while a NaN rhatWithout never passes.
    return d.chain >= 0 &&
           (std::fabs(d.z) > kChainZLimit || (!(s.rhat < kRhatLimit) && d.rhatWithout < kRhatLimit));
}

// A row of the summary as the verdict sees it.
struct RowView {
    std::string name;
    // The pointers lead into the RunSummary the view was made from, so that summary has to outlive
    // the view.
    const ChainSummary* chain;
    const ChainDisagreement* disagreement;
    const SignShares* share;  // P(row > 0), where the row answers a question
    // Empty where share is null, so test share before using it.
    const char* above;        // "rho > 0", "mu1 > mu2"
};

// Gives the parameters and the derived rows, held in two arrays of different types, one common
// form and one numbering. The findings, the CSV and the exact block all index by the position in
// this array.
std::array<RowView, kSummaryRows> RowsOf(const RunSummary& summary)
{
    std::array<RowView, kSummaryRows> rows;
    // Every row starts without a share; the rows that answer a question get theirs after the
    // loops.
    for (std::size_t i = 0; i < 5; ++i)
        rows[i] = {RowName(i), &summary.params[i].chain, &summary.params[i].disagreement, nullptr, ""};
    for (std::size_t i = 0; i < kDerivedRows; ++i)
        rows[5 + i] = {RowName(5 + i), &summary.derived[i].chain, &summary.derived[i].disagreement, nullptr,
                       ""};
    rows[4].share = &summary.rhoSign;
    rows[4].above = "rho > 0";
    rows[5].share = &summary.differenceSign;
    rows[5].above = "mu1 > mu2";
    // d_z divides mu1 - mu2 by a positive scale, so it has the same sign in every draw, and the
    // shares counted for row 5 hold for this row too.
    rows[7].share = &summary.differenceSign;
    rows[7].above = "d_z > 0";
    return rows;
}

// The exact figures a row's draws are held against, each with its standard
// error: rho's from the quadrature (no error of their own), every other
// row's from the exact draws where they were made.
struct ExactTarget {
    // While this is false the zeros below are placeholders and must not be compared with anything.
    bool present = false;
    double q025 = 0, q50 = 0, q975 = 0, above = 0;
    double mcseQ025 = 0, mcseQ50 = 0, mcseQ975 = 0, mcseAbove = 0;
};

// Rho always has a target, from the quadrature. The other rows have one only where the reference
// is there and its draws were made, since a reference can also be present for its paired Bayes
// factor alone.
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
    // A median of 0.52 with error 0.003 against an exact 0.51 with error 0.004 gives 0.01 / 0.005
    // = 2. With no error on either side a difference gives an infinity, which counts as beyond any
    // limit. The sign is kept: positive where the draws lie higher.
    return (draws - exact) / std::sqrt(mcse * mcse + exactMcse * exactMcse);
}

// The distances of the row's 2.5%, 50% and 97.5% quantiles and share above
// zero from the exact ones; NaN where there is nothing to compare.
struct ExactDistances {
    // NaN from the start, so a distance that is never computed passes through Beyond as not beyond
    // and is written as "NaN".
    double q025 = std::nan(""), q50 = std::nan(""), q975 = std::nan(""), above = std::nan("");
};

// The number i has to be the position of `row` in RowsOf, because TargetOf finds the exact figures
// by it; a mismatch would compare two different rows without any error.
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
        // Where every draw fell on one side the share has no MCSE of its
        // own: that of the exact share's spread over the row's ESS stands
        // in, so a share the exact posterior confirms passes.
        const double mcse = std::isnan(row.share->mcseAbove) ? std::sqrt(t.above * (1 - t.above) / s.essBulk)
                                                             : row.share->mcseAbove;
        d.above = FromExact(row.share->above, mcse, t.above, t.mcseAbove);
    }
    return d;
}

// A distance equal to the limit is beyond it, in line with the "or more" in the verdict's text.
// NaN compares false, so a row without an exact figure is not counted against the chain.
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

// The tests use the full figures while the texts hold rounded ones, so an ESS a fraction below its
// limit can be reported with the very number of the limit. The texts are already in the user's
// language and only need joining.
RowFinding FindingOf(const RunSummary& summary, const RowView& row, std::size_t i)
{
    RowFinding f;
    const ChainSummary& s = *row.chain;
    // This and the two ESS tests are negated so that NaN gives a reason too, where a plain "rhat
    // >= limit" would let it through.
    if (!(s.rhat < kRhatLimit))
        f.reasons.push_back(
            Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "R-hat %1"), {Fixed(s.rhat, kRhatDecimals)}));
    if (!(s.essBulk > kEssLimit))
        f.reasons.push_back(
            Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "bulk ESS %1"), {Fixed(s.essBulk, 0)}));
    if (!(s.essTail > kEssLimit))
        f.reasons.push_back(
            Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "tail ESS %1"), {Fixed(s.essTail, 0)}));
    const ExactDistances d = DistancesOf(summary, row, i);
    if (row.share != nullptr && std::isnan(row.share->mcseAbove) && !TargetOf(summary, i).present)
        f.reasons.push_back(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "no MCSE of P(%1)"),
                                {std::string(row.above)}));
    // The text gives the size of the distance without its sign, so it does not say on which side
    // of the exact figure the draws lie.
    const auto off = [&f](double z, const std::string& what) {
        if (Beyond(z))
            f.offExact.push_back(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "%1 %2 SE"),
                                     {what, Fixed(std::fabs(z), kZDecimals)}));
    };
    off(d.q50, Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "median")));
    off(d.q025, Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "2.5% limit")));
    off(d.q975, Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "97.5% limit")));
    if (row.share != nullptr)
        off(d.above, "P(" + std::string(row.above) + ")");
    f.apart = Disagrees(s, *row.disagreement);
    return f;
}

// Both Verdict and VerdictOk start from here, which is what keeps the printed verdict and the
// CSV's column in step.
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

// Each row needs as many cells as the header, because the columns are counted from the header and
// every row is indexed by them. Widths are counted in terminal columns, not bytes, so translated
// headers stay above their figures.
void WriteBlock(std::ostream& out, const Cells& header, const std::vector<Cells>& rows)
{
    std::vector<std::size_t> widths(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        widths[c] = DisplayWidth(header[c]);
        for (const Cells& row : rows)
            widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
    // A line of nothing but blanks ends up empty: find_last_not_of gives npos, and adding 1 wraps
    // round to 0.
    const auto line = [&](const Cells& cells) {
        std::string text;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // Cannot go below zero, since widths[c] is the largest width over the header and every
            // row of this column.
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
    const std::string chain = Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "chain"));
    SummaryBlock rates{
        Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "Acceptance rates of each chain's main run:")),
        {chain, Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "stages"))},
        {}};
    SummaryBlock widths{
        Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "Proposal widths of each chain:")), {chain}, {}};
    // Headers and cells are filled in separate loops, so both must go through kParams in the same
    // order for a figure to stand under its own parameter.
    for (Param p : kParams) {
        rates.header.emplace_back(LongName(p));
        widths.header.emplace_back(LongName(p));
    }
    for (std::size_t c = 0; c < chains.size(); ++c) {
        // The references stay valid through the turn, as the next row is added only once this one
        // is filled.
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
    // The highest bound comes first because the search returns at the first row that fits.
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
    // Taking the size of the log covers both directions with one set of bounds. A factor of 0.04
    // has log -3.22, and 3.22 exceeds log 20 = 3.00 but not log 150 = 5.01, so the reading is
    // strong evidence of no correlation.
    const double size = std::fabs(logBayesFactor);
    for (const auto& r : kReadings)
        if (size > std::log(r.above) || r.above == 1)
            return Say(logBayesFactor < 0 ? r.against : r.of);
    // Not reached while the table ends with the row of 1, which takes whatever the others leave, a
    // log of 0 or NaN included.
    return "";
}

// "P(rho > 0) = 0.9990 (MCSE 0.00031), P(rho < 0) = ...", for rho or for
// mu1 against mu2.
std::string SharesLine(const SignShares& s, const char* above, const char* below)
{
    const auto share = [](double v) { return Fixed(v, kShareDecimals); };
    const auto error = [](double v) { return Significant(v, kErrorDigits); };
    return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "P(%1) = %2 (MCSE %3), P(%4) = %5 (MCSE %6)."),
               {above, share(s.above), error(s.mcseAbove), below, share(s.below), error(s.mcseBelow)});
}

// The exact draws' mean and quantiles of every row but rho's (whose exact
// figures are the quadrature's, in the answers), and how far the chain's
// quantiles lie from them in standard errors.
void AddExactBlock(std::vector<SummaryBlock>& blocks, const RunSummary& summary)
{
    // The caller has to check that the reference is there and drawn, since it is dereferenced here
    // without a test.
    SummaryBlock exact{
        Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                    "Exact posterior from %1 independent draws, and the chain's "
                                    "distance from it in SE:"),
            {std::to_string(summary.reference->draws)}),
        {"", Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mean")), "2.5%", "50%", "97.5%",
         Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "z_2.5%")),
         Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "z_50%")),
         Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "z_97.5%"))},
        {}};
    const std::array<RowView, kSummaryRows> views = RowsOf(summary);
    for (std::size_t i = 0; i < kSummaryRows; ++i) {
        if (i == 4)
            continue;
        const ExactFigures& f = summary.reference->rows[i];
        // The decimals come from the chain's standard deviation, as in the main table, so the
        // exact figures and the draws' figures can be compared digit by digit.
        const int decimals = LocationDecimals(views[i].chain->sd);
        const auto at = [decimals](double v) { return Fixed(v, decimals); };
        const ExactDistances d = DistancesOf(summary, views[i], i);
        const auto z = [](double v) { return Fixed(v, kZDecimals); };
        // Eight cells, in the order of the header above. A mean that does not exist shows as Inf
        // here as it does in the main table, whatever value the exact draws averaged to.
        exact.rows.push_back({views[i].name, RowMoments(summary.pairs, i).mean ? at(f.mean) : "Inf",
                              at(f.q025), at(f.q50), at(f.q975), z(d.q025), z(d.q50), z(d.q975)});
    }
    blocks.push_back(std::move(exact));
}

// The paired Bayes factor of mu1 != mu2, with its one-sided forms.
std::string PairedLine(const ExactReference& reference)
{
    const PairedFactors& b = reference.paired;
    // exp overflows a double once the log passes about 709.8. A log of 800 is then shown as
    // "exp(800.0)" instead of Inf.
    const auto plain = [](double log) {
        const double bayes = std::exp(log);
        return std::isfinite(bayes) ? Significant(bayes, kBayesDigits) : "exp(" + Fixed(log, 1) + ")";
    };
    // Despite its name, b.log10 is a natural logarithm, as the exp above shows: 10 marks the
    // alternative against the null, not the base.
    return Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                       "Paired Bayes factor of mu1 != mu2 (paired t model, Cauchy prior of "
                                       "scale %1 on d_z): %2 (log %3); mu1 > mu2: %4, mu1 < mu2: %5."),
               {Significant(reference.effectScale, kBayesDigits), plain(b.log10), Fixed(b.log10, 2),
                plain(b.logPlus0), plain(b.logMinus0)});
}

// The answers to "is there a correlation?" and "is mu1 above mu2?", a line
// each figure: the draws' shares, the exact posterior of rho, the distance
// of the draws' median from the exact one, the Bayes factor.
std::string PairsAnswers(const RunSummary& summary)
{
    const RhoPosterior& e = summary.exact;
    const ChainSummary& rho = summary.params[4].chain;
    // One count of decimals for all of rho's figures in the answers, taken from the spread of the
    // draws, so the exact interval lines up with the table's.
    const int decimals = LocationDecimals(rho.sd);
    const auto at = [decimals](double v) { return Fixed(v, decimals); };
    const double bayes = std::exp(e.logBayesFactor10);
    const std::string plain =
        std::isfinite(bayes) ? Significant(bayes, kBayesDigits) : "exp(" + Fixed(e.logBayesFactor10, 1) + ")";
    std::string text = SharesLine(summary.rhoSign, "rho > 0", "rho < 0") + "\n";
    text += Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                        "Exact posterior of rho: mean %1, median %2, 95% interval %3 to %4, "
                                        "P(rho > 0) = %5."),
                {at(e.mean), at(e.median), at(e.lower), at(e.upper), Fixed(e.probPositive, kShareDecimals)}) +
            "\n";
    // The distance is divided by the draws' own MCSE alone, since the quadrature's median is taken
    // as free of error.
    text += Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                        "The draws' median of rho lies %1 MCSE from the exact median."),
                {Fixed(std::fabs(rho.q50 - e.median) / rho.mcseMedian, kZDecimals)}) +
            "\n";
    text += Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                        "Bayes factor of rho != 0 against rho = 0: %1 (log %2), %3."),
                {plain, Fixed(e.logBayesFactor10, 2), BayesFactorReading(e.logBayesFactor10)}) +
            "\n";
    text += SharesLine(summary.differenceSign, "mu1 > mu2", "mu1 < mu2");
    // Only the presence of the reference is tested, not whether it was drawn, because the paired
    // Bayes factor does not depend on the exact draws.
    if (summary.reference)
        text += "\n" + PairedLine(*summary.reference);
    return text;
}

// The indicator of draw > 0 (above) or draw < 0, chain by chain.
std::vector<std::vector<double>> Indicators(Chains chains, bool above)
{
    std::vector<std::vector<double>> indicators;
    for (std::span<const double> chain : chains) {
        std::vector<double>& v = indicators.emplace_back(chain.size());
        // Both comparisons are strict, so a draw of exactly 0 is a one in neither indicator.
        for (std::size_t i = 0; i < chain.size(); ++i)
            v[i] = (above ? chain[i] > 0 : chain[i] < 0) ? 1.0 : 0.0;
    }
    return indicators;
}

// The share of the indicator's ones over every chain and the MCSE of that
// mean.
std::pair<double, double> ShareOf(const std::vector<std::vector<double>>& indicators)
{
    // Ones and draws are summed over all chains before dividing, so a longer chain weighs more.
    // The error comes from McseMean on the separate chains, which keeps the order of the draws
    // within each chain; the spans only point into `indicators`.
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
    // The two shares are counted apart and not as 1 minus the other, so they add up to less than 1
    // where some draws are exactly 0.
    SignShares s;
    std::tie(s.above, s.mcseAbove) = ShareOf(Indicators(chains, true));
    std::tie(s.below, s.mcseBelow) = ShareOf(Indicators(chains, false));
    return s;
}

}  // namespace

// Returns at once with a future. The draws are pointed to, not copied, so the posterior and the
// other chains must stay alive and unchanged until the result is there. The future's destructor
// waits for the work as well.
std::future<ChainFigures> StartChainSummaries(const Posterior& posterior,
                                              std::span<const ChainRun> otherChains)
{
    // The pointers are gathered on the caller's thread, so the span itself need not outlive the
    // call. The posterior's chain comes first and the others follow in order, the order
    // MakeRunSummary also uses; chain numbers in the disagreements depend on it.
    std::vector<const ChainDraws*> every{&posterior.Chains()};
    for (const ChainRun& other : otherChains)
        every.push_back(&other.draws);
    // The async policy starts the work on its own thread now; without it the library could put the
    // work off until the result is asked for.
    return std::async(std::launch::async, [chains = std::move(every)] {
        // Each chain's derived draws, made draw by draw.
        std::vector<std::array<std::vector<double>, kDerivedRows>> derived(chains.size());
        for (std::size_t c = 0; c < chains.size(); ++c) {
            const ChainDraws& d = *chains[c];
            // The length of mu1's draws stands for all five parameters of the chain, which
            // therefore need equally many draws.
            const std::size_t n = d[Param::Mu1].size();
            for (std::vector<double>& row : derived[c])
                row.resize(n);
            // The derived rows are made from each joint draw because their quantiles do not follow
            // from those of the parameters: the median of mu1 - mu2 is in general not the
            // difference of the medians, and the parameters may be correlated in the posterior.
            for (std::size_t i = 0; i < n; ++i) {
                derived[c][0][i] = d[Param::Mu1][i] - d[Param::Mu2][i];
                derived[c][1][i] = d[Param::Sgm1][i] / d[Param::Sgm2][i];
                derived[c][2][i] = StandardisedEffect(d[Param::Mu1][i], d[Param::Mu2][i], d[Param::Sgm1][i],
                                                      d[Param::Sgm2][i], d[Param::Rho][i]);
            }
        }
        // One span per chain for every row. The spans of rows 5 and up point into `derived`, which
        // must not be resized from here on.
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
        // The tasks after the rows are the sign shares: number kSummaryRows counts rho's, the last
        // one those of mu1 - mu2.
        constexpr std::size_t kTasks = kSummaryRows + 2;
        // The first chain's length stands for every chain's. It must not be zero, as the next
        // statement divides by the product.
        const std::size_t perRow = chains.size() * (*chains.front())[Param::Mu1].size();
        // Four chains of 1048576 draws fill kDrawsInFlight with a single row, so the tasks take
        // turns; at 262144 draws each, four tasks run together if there are as many workers. The
        // lower bound of 1 keeps longer chains going, and the upper one must not fall below it.
        const std::size_t together = std::clamp<std::size_t>(kDrawsInFlight / perRow, 1,
                                                             std::min<std::size_t>(kTasks, cmmn::Workers()));
        // Where the rows at once hold every worker, each row's parts run one
        // after the other on its own thread: more threads would only take
        // turns and evict each other's draws from the caches.
        const bool rowsFillWorkers = together >= cmmn::Workers();
        // Each task writes only its own elements or fields of `figures` and reads the shared
        // draws, so no lock is needed.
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
        // Hands every task number to exactly one thread. The counter runs past kTasks at the end,
        // once for each thread, which is how each of them learns to stop.
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t t = next++; t < kTasks; t = next++)
                task(t);
        };
        // Declared after everything the tasks refer to, so that if something throws, these futures
        // are destroyed first and wait for their threads before the locals go away.
        std::vector<std::future<void>> others;
        // Counts from 1 because this thread works too: for three at once, two more are started.
        for (std::size_t k = 1; k < together; ++k)
            others.push_back(std::async(std::launch::async, work));
        work();
        // Waits for each helper and passes on an exception it threw; `figures` is complete only
        // after the last of them.
        for (std::future<void>& other : others)
            other.get();
        return figures;
    });
}

// Tells which moments of a row exist, so that the writers can put Inf where the average of the
// draws would look like an ordinary number. A count of 0 pairs takes the same default as rho and
// d_z, and nothing is withheld.
MomentsExist RowMoments(long long pairs, std::size_t row)
{
    // rho is bounded and every moment of d_z exists; the other rows move
    // with the scales.
    if (pairs == 0 || row == 4 || row == 7)
        return {};
    return MomentsOfScaleLikeRows(pairs);
}

// Row 4 is the last of kParams and row 5 the first of kDerivedNames, so row 7 reads
// kDerivedNames[2].
std::string RowName(std::size_t row)
{
    return row < 5 ? std::string(LongName(kParams[row])) : std::string(kDerivedNames[row - 5]);
}

// The figures have to come from StartChainSummaries for this same run, since they are matched to
// parameters and chains by position alone.
RunSummary MakeRunSummary(const ChainFigures& figures, const ChainsResult& run, RunSettings settings,
                          RhoPosterior exact, long long pairs, std::optional<ExactReference> reference)
{
    RunSummary summary;
    summary.settings = std::move(settings);
    const RunResult& first = run.first;
    for (std::size_t i = 0; i < summary.params.size(); ++i) {
        const Param p = kParams[i];
        // The chain figures cover every chain, but the acceptance rate and the width beside them
        // are the first chain's; those of all chains go into summary.chains.
        summary.params[i] = {p, figures.rows[i], first.rates[p], first.widths[p], figures.disagreement[i]};
    }
    for (std::size_t i = 0; i < kDerivedRows; ++i)
        summary.derived[i] = {kDerivedNames[i], figures.rows[5 + i], figures.disagreement[5 + i]};
    // The first chain goes in before the others, so that position c here is the chain that a
    // disagreement calls c.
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

// The header fixes the order of the columns, and each row is put together from pieces that hold a
// set number of them. A column added to the header needs a value, or NA, in both row loops and in
// every branch of its piece, or the later columns shift.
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
           "log_bf10,bf10,verdict_ok,exact_mcse_mean,exact_mcse_q2.5,exact_mcse_q50,exact_mcse_q97.5,"
           "exact_mcse_p_gt_0,q2.5_from_exact_in_se,q50_from_exact_in_se,q97.5_from_exact_in_se,"
           "p_gt_0_from_exact_in_se,exact_draws,paired_log_bf10,paired_bf10,paired_log_bf_plus0,"
           "paired_log_bf_minus0,effect_prior_scale\n";
    const RunSettings& r = summary.settings;
    // Kept as double only so that NumberList can print them; five stages come out as "5", without
    // a point.
    std::vector<double> stages;
    for (const ChainSettings& c : summary.chains)
        stages.push_back(c.stages);
    // The same text for every row, built once. It begins without a comma, unlike the pieces below,
    // so the rows write one before it. The file name is the field that goes through CsvField, as
    // it may hold commas or quotes.
    const std::string settings =
        r.version + ',' + std::to_string(r.stages) + ',' + std::to_string(r.stageIterations) + ',' +
        std::to_string(r.mainIterations) + ',' + kGenerator + ',' + StreamNumber(r.tuningStreams, false) +
        ',' + StreamNumber(r.tuningStreams, true) + ',' + std::to_string(r.mainStream) + ',' +
        CsvField(r.dataFile) + ',' + std::to_string(r.rowsLeftOut) + ',' + LineList(r.leftOutLines) + ',' +
        std::to_string(summary.chains.size()) + ',' + NumberList(stages);
    // Puts a comma before each value, so pieces can be joined in any number without looking at
    // what stands before them.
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
        // Sixteen columns, from mean to mcse_q2.5 and mcse_q97.5: twelve figures, the MCSE of the
        // mean or NA, and three more errors. Quantiles are written in any case, since they exist
        // even where the moments do not.
        return numbers({m.mean ? s.mean : kInf, m.sd ? s.sd : kInf, s.q025, s.q25, s.q50, s.q75, s.q975,
                        s.hpd.lower, s.hpd.upper, s.essBulk, s.essTail, s.rhat}) +
               (m.mean ? numbers({s.mcseMean}) : notApplicable(1)) +
               numbers({s.mcseMedian, s.mcseQ025, s.mcseQ975});
    };
    // The chain counted from 1; NaN where no chain could be told apart.
    const auto disagreement = [&](const ChainDisagreement& d) {
        // A single chain has no others to differ from, so all three columns are NA; NaN is left
        // for runs of several chains.
        if (summary.chains.size() < 2)
            return notApplicable(3);
        return numbers({d.chain < 0 ? std::nan("") : d.chain + 1.0, d.z, d.rhatWithout});
    };
    const auto shares = [&numbers](const SignShares& s) {
        return numbers({s.above, s.mcseAbove, s.below, s.mcseBelow});
    };
    const std::array<RowView, kSummaryRows> views = RowsOf(summary);
    // Worked out once for all rows, as each call goes through every finding.
    const std::array<bool, kSummaryRows> ok = VerdictOk(summary);
    // From exact_mean to bf10: rho's from the quadrature, the other rows'
    // from the exact draws.
    const auto exactColumns = [&](std::size_t row) {
        const ChainSummary& s = *views[row].chain;
        if (row == 4) {
            const RhoPosterior& e = summary.exact;
            // A factor too large for a double is written as NA; its logarithm in the column before
            // still carries the figure.
            const double bayes = std::exp(e.logBayesFactor10);
            return numbers({e.mean, e.lower, e.median, e.upper, e.probPositive,
                            (s.q50 - e.median) / s.mcseMedian, e.logBayesFactor10}) +
                   (std::isfinite(bayes) ? numbers({bayes}) : notApplicable(1));
        }
        if (!summary.reference || !summary.reference->Drawn())
            return notApplicable(8);
        const ExactFigures& f = summary.reference->rows[row];
        // Eight columns, as in rho's branch. The last three, the distance in MCSE and the two
        // forms of the Bayes factor, belong to rho alone.
        return numbers({RowMoments(summary.pairs, row).mean ? f.mean : kInf, f.q025, f.q50, f.q975}) +
               (views[row].share != nullptr ? numbers({f.above}) : notApplicable(1)) + notApplicable(3);
    };
    // From verdict_ok on.
    const auto appended = [&](std::size_t row) {
        std::string line = ok[row] ? ",1" : ",0";
        const ExactDistances d = DistancesOf(summary, views[row], row);
        const bool share = views[row].share != nullptr;
        if (row == 4) {
            // Rho's exact figures come from the quadrature and carry no standard errors, so these
            // are NA, not 0.
            line += notApplicable(5);
        } else if (!summary.reference || !summary.reference->Drawn()) {
            line += notApplicable(5);
        } else {
            const ExactFigures& f = summary.reference->rows[row];
            line += (RowMoments(summary.pairs, row).mean ? numbers({f.mcseMean}) : notApplicable(1)) +
                    numbers({f.mcseQ025, f.mcseQ50, f.mcseQ975}) +
                    (share ? numbers({f.mcseAbove}) : notApplicable(1));
        }
        // Rho has distances even in a run without exact draws. Its q50 distance equals the one in
        // exactColumns, because the exact error it is combined with is 0.
        if (row == 4 || (summary.reference && summary.reference->Drawn()))
            line += numbers({d.q025, d.q50, d.q975}) + (share ? numbers({d.above}) : notApplicable(1));
        else
            line += notApplicable(4);
        // Written on each row where there is a reference, rho's included, though rho's own exact
        // figures do not come from those draws.
        line += summary.reference ? ',' + std::to_string(summary.reference->draws) : notApplicable(1);
        // The paired Bayes factor concerns the whole run, and only the row of mu1 - mu2 carries
        // it.
        if (row == 5 && summary.reference) {
            const PairedFactors& b = summary.reference->paired;
            const double bayes = std::exp(b.log10);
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
        // The acceptance and width columns hold the first chain's; the two bracketed lists after
        // the settings hold every chain's, in chain order.
        out << std::string(LongName(p.param)) << figures(p.chain, i) << numbers({p.acceptance, p.width})
            << ',' << settings << ',' << NumberList(rates) << ',' << NumberList(widths)
            << disagreement(p.disagreement)
            << (views[i].share != nullptr ? shares(*views[i].share) : notApplicable(kShareColumns))
            << exactColumns(i) << appended(i) << '\n';
    }
    for (std::size_t i = 0; i < kDerivedRows; ++i) {
        const std::size_t row = 5 + i;
        const DerivedSummary& d = summary.derived[i];
        // Derived rows have no proposals of their own, so acceptance and width are NA, and so are
        // the two lists per chain after the settings.
        out << d.name << figures(d.chain, row) << notApplicable(2) << ',' << settings << notApplicable(2)
            << disagreement(d.disagreement)
            << (views[row].share != nullptr ? shares(*views[row].share) : notApplicable(kShareColumns))
            << exactColumns(row) << appended(row) << '\n';
    }
}

// Builds the texts without writing them, so a caller can lay the blocks out in its own way;
// WriteSummaryTable is the plain-text layout.
SummaryTableText SummaryTable(const RunSummary& summary)
{
    SummaryTableText table;
    std::ostringstream out;
    const RunSettings& r = summary.settings;
    // In the order of %1 to %7 in both sentences below.
    const std::vector<std::string> settings{r.version,
                                            std::to_string(r.stages),
                                            std::to_string(r.stageIterations),
                                            std::to_string(r.mainIterations),
                                            kGenerator,
                                            StreamRange(r.tuningStreams),
                                            std::to_string(r.mainStream)};
    // Two whole sentences, not a swapped word, so that each can be translated by itself. Only a
    // count of 1 takes the singular; 0 takes the plural.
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
    table.settings = out.str();

    // The rows are split over two blocks, where the posterior lies and how precisely the draws
    // tell it, so that a line stays short enough to read. One call of addRows fills both, which
    // keeps their rows in the same order.
    std::vector<Cells> where, precision;
    const auto addRows = [&where, &precision, &summary](std::size_t row, const ChainSummary& s,
                                                        const std::string& acceptance,
                                                        const std::string& width) {
        const std::string name = RowName(row);
        const MomentsExist m = RowMoments(summary.pairs, row);
        // Where the SD diverges the draws' spread still sets the decimals.
        const int decimals = LocationDecimals(s.sd);
        const auto at = [decimals](double v) { return Fixed(v, decimals); };
        where.push_back({name, m.mean ? at(s.mean) : "Inf", m.sd ? at(s.sd) : "Inf", at(s.q025), at(s.q25),
                         at(s.q50), at(s.q75), at(s.q975), at(s.hpd.lower), at(s.hpd.upper)});
        const auto sig = [](double v) { return Significant(v, kErrorDigits); };
        // Ten cells here and ten in `where`, each matching its header below, as WriteBlock relies
        // on. The MCSE is NA and not Inf where the mean does not exist.
        precision.push_back({name, Fixed(s.essBulk, 0), Fixed(s.essTail, 0), Fixed(s.rhat, kRhatDecimals),
                             m.mean ? sig(s.mcseMean) : kNotApplicable, sig(s.mcseMedian), sig(s.mcseQ025),
                             sig(s.mcseQ975), acceptance, width});
    };
    for (std::size_t i = 0; i < summary.params.size(); ++i)
        addRows(i, summary.params[i].chain, Fixed(summary.params[i].acceptance, kRateDecimals),
                Significant(summary.params[i].width, kWidthDigits));
    // The empty cells for acceptance and width are trimmed off the end of the line by WriteBlock.
    for (std::size_t i = 0; i < kDerivedRows; ++i)
        addRows(5 + i, summary.derived[i].chain, "", "");
    table.blocks.push_back({"",
                            {"", Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mean")),
                             Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "sd")), "2.5%", "25%", "50%",
                             "75%", "97.5%", Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "hpd95_lo")),
                             Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "hpd95_hi"))},
                            std::move(where)});
    table.blocks.push_back({"",
                            {"", Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "ess_bulk")),
                             Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "ess_tail")), "rhat",
                             Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mcse_mean")),
                             Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mcse_50%")),
                             Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mcse_2.5%")),
                             Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "mcse_97.5%")),
                             Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "accept")),
                             Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "width"))},
                            std::move(precision)});
    // Drawn() is asked as well because a reference that holds only the paired Bayes factor has no
    // rows to show.
    if (summary.reference && summary.reference->Drawn())
        AddExactBlock(table.blocks, summary);
    // For a single chain the second block already shows its rates and widths.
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
        // A blank line goes between blocks, not before the first, which the settings' own line end
        // already sets apart.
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
    // The standard deviations alone decide, since one cannot exist without its mean: where this
    // list is empty, so is that of the means.
    if (sds.empty())
        return "";
    const auto list = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", ", "))) + name;
        return text;
    };
    std::string text =
        Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                    "With %1 pairs these posterior moments do not exist (Inf):"),
            {std::to_string(summary.pairs)});
    // With a pair count at which the means exist but not the standard deviations, this line is
    // left out.
    if (!means.empty())
        text += "\n" + Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "  means: %1"), {list(means)});
    text +=
        "\n" + Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "  standard deviations: %1"), {list(sds)});
    return text + "\n" +
           Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                       "Quote their medians and 95% limits, not means or SDs."));
}

}  // namespace

// Reports up to three problems in a set order: rows short of R-hat or ESS, rows off the exact
// posterior, and chains apart from the others. Whichever comes first opens the text with
// "Verdict:", and the note on moments closes it on every path.
std::string Verdict(const RunSummary& summary)
{
    const std::vector<std::string> limits{Fixed(kRhatLimit, 2), Fixed(kEssLimit, 0)};
    const std::array<RowFinding, kSummaryRows> findings = FindingsOf(summary);
    const std::array<RowView, kSummaryRows> rows = RowsOf(summary);
    std::vector<std::string> short_, offExact, apart;
    // A set, because one chain may be apart in several rows and has to count once.
    std::set<int> apartChains;
    const auto join = [](const std::vector<std::string>& parts) {
        std::string text;
        for (const std::string& part : parts)
            text += (text.empty() ? "" : Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", ", "))) + part;
        return text;
    };
    for (std::size_t i = 0; i < kSummaryRows; ++i) {
        const RowFinding& f = findings[i];
        if (f.apart) {
            const ChainDisagreement& d = *rows[i].disagreement;
            // Unlike the distances from the exact posterior, z keeps its sign here, so the reader
            // sees whether the chain's mean lies above or below the others'.
            apart.push_back(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                                        "  %1: chain %2, mean %3 SE from the others'; R-hat "
                                                        "%4 without it"),
                                {rows[i].name, std::to_string(d.chain + 1), Fixed(d.z, kZDecimals),
                                 Fixed(d.rhatWithout, kRhatDecimals)}));
            apartChains.insert(d.chain);
        }
        if (!f.reasons.empty())
            short_.push_back(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "  %1: %2"),
                                 {rows[i].name, join(f.reasons)}));
        if (!f.offExact.empty())
            offExact.push_back(Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "  %1: %2"),
                                   {rows[i].name, join(f.offExact)}));
    }
    const std::string moments = MomentsNote(summary);
    const auto withMoments = [&moments](std::string text) {
        return moments.empty() ? text : text + "\n" + moments;
    };
    // All three lists must be empty: a row can pass R-hat and ESS and still lie off the exact
    // posterior or have a chain apart.
    if (short_.empty() && apart.empty() && offExact.empty()) {
        if (summary.chains.size() > 1)
            return withMoments(Say(
                KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                        "Verdict: R-hat below %1 and bulk and tail ESS above %2 for every "
                                        "parameter, and no chain disagrees with the others; the %3 "
                                        "chains are long enough for these figures."),
                {limits[0], limits[1], std::to_string(summary.chains.size())}));
        return withMoments(
            Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                        "Verdict: R-hat below %1 and bulk and tail ESS above %2 "
                                        "for every parameter; the chain is long enough for these "
                                        "figures."),
                limits));
    }
    std::string text;
    if (!short_.empty()) {
        text = Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                           "Verdict: these fall short of R-hat below %1 and bulk and tail "
                                           "ESS above %2:"),
                   limits);
        for (const std::string& line : short_)
            text += "\n" + line;
        // Chosen by the number of rows listed, not by the number of reasons: one row with three
        // reasons still takes the singular.
        text +=
            "\n" + (short_.size() == 1
                        ? Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                                      "Do not trust its figures to the digits shown."))
                        : Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                                      "Do not trust their figures to the digits shown.")));
    }
    if (!offExact.empty()) {
        // An empty text here means that no row fell short, so the opening may say that R-hat and
        // ESS passed for every parameter. Otherwise the first section has opened the verdict and a
        // line end is enough.
        text += text.empty()
                    ? Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                                  "Verdict: R-hat below %1 and bulk and tail ESS above "
                                                  "%2 for every parameter, but:"),
                          limits) +
                          "\n"
                    : "\n";
        text += Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                            "The draws lie %1 or more SE from the exact posterior in:"),
                    {Fixed(kExactZLimit, 0)});
        for (const std::string& line : offExact)
            text += "\n" + line;
        text += "\n" + Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                                   "The chain misses the posterior there: quote the exact "
                                                   "figures."));
    }
    if (apart.empty())
        return withMoments(text);
    // Still empty only where neither section above was written, so this opening holds for every
    // parameter too.
    if (text.empty())
        text = Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                           "Verdict: R-hat below %1 and bulk and tail ESS above %2 for every "
                                           "parameter, but not every chain agrees with the others."),
                   limits);
    // Counted by chain, not by line: where chain 2 is apart for both mu1 and rho, `apart` has two
    // lines but the set one entry, and the wording is "This chain".
    const bool one = apartChains.size() == 1;
    text +=
        "\n" +
        (one ? Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary", "This chain disagrees with the others:"))
             : Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                           "These chains disagree with the others:")));
    for (const std::string& line : apart)
        text += "\n" + line;
    return withMoments(
        text + "\n" +
        (one ? Say(KESTRANE_TRANSLATE_NOOP("Kestrane::RunSummary",
                                           "Look at its trace before you trust the figures over all chains."))
             : Say(KESTRANE_TRANSLATE_NOOP(
                   "Kestrane::RunSummary",
                   "Look at their traces before you trust the figures over all chains."))));
}

std::array<bool, kSummaryRows> VerdictOk(const RunSummary& summary)
{
    const std::array<RowFinding, kSummaryRows> findings = FindingsOf(summary);
    std::array<bool, kSummaryRows> ok{};
    // True exactly for the rows that Verdict leaves out of all its lists. Moments that do not
    // exist are not a finding, so a row whose mean is written as Inf can still be ok.
    for (std::size_t i = 0; i < kSummaryRows; ++i)
        ok[i] = findings[i].reasons.empty() && findings[i].offExact.empty() && !findings[i].apart;
    return ok;
}

}  // namespace Kestrane
