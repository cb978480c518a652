/*
 * Pools the correlations of several groups and writes the result as CSV or as an aligned table.
 * PoolGroups passes n and r of the usable groups to PoolRho; PoolRows joins the figures that come
 * back with the groups' names, and WritePool and WritePoolTable both print its rows. Figures are
 * matched to groups by position, so the outcomes given to a writer must be the same list, in the
 * same order, as the one that was pooled. WritePoolOutput chooses between standard output and a
 * file; it does not call PoolPathClash, so that check has to come first.
 */
#include "batch/PooledEstimates.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <ostream>

#include "cmmn/Elementary.h"
#include "output/ReplacingFile.h"
#include "platform/Say.h"
#include "platform/Translations.h"
#include "summary/RunSummary.h"

namespace Kestrane {

namespace {

constexpr char kNotApplicable[] = "NA";
constexpr int kTableDecimals = 3;
// Significant digits, unlike the decimals above: 12.345 is shown as 12.3 and 0.0012345 as 0.00123.
constexpr int kBayesDigits = 3;

// The priors, stated in every row of the file as they are in the model.
constexpr char kCommonPrior[] = "rho ~ Uniform(-1, 1)";
constexpr char kRandomPrior[] =
    "atanh(rho_j) ~ Normal(m, tau^2); m ~ Normal(0, 1); tau ~ half-Normal(0, 0.5)";

// Without a format this gives the shortest digits that read back as the same double, as the CSV
// needs; the table passes a format to round. to_chars ignores the locale, so the decimal sign is a
// point everywhere.
template <typename... Format>
std::string ToChars(double v, Format... format)
{
    if (std::isnan(v))
        return kNotApplicable;
    // The shortest form of a double takes at most 24 characters. to_chars adds no closing zero
    // byte, hence the string built from the two ends.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, format...);
    return std::string(buf, r.ptr);
}

// The groups that were pooled, in their order.
bool Pooled(const GroupOutcome& g)
{
    // A NaN r fails the last comparison and is left out, as are r = 1 and r = -1, whose atanh is
    // infinite. A group of 3 pairs with r = 0.4 is in, one of 2 pairs is out.
    return !g.refused && g.n >= 3 && std::fabs(g.r) < 1;
}

// One row: its name, the figure, whether it has a share above 0, its log
// Bayes factor (NaN where it has none) and its prior.
struct PoolRow {
    std::string name;
    PooledFigure figure;
    // False for tau, which cannot be negative, so that a share above 0 would tell nothing.
    bool share = true;
    double logBayesFactor10 = std::nan("");
    const char* prior = kRandomPrior;
};

std::vector<PoolRow> PoolRows(const std::vector<GroupOutcome>& groups, const PooledRho& pooled)
{
    // With no group pooled the four common rows are still made, filled with NaN, so that the
    // output keeps its shape.
    const bool any = !pooled.shrunken.empty();
    const double na = std::nan("");
    const PooledFigure none{na, na, na, na};
    // Only the first row names a Bayes factor and a prior of its own; the others keep the defaults
    // of PoolRow.
    std::vector<PoolRow> rows{
        {"common_rho", any ? pooled.common : none, true, any ? pooled.logBayesFactor10 : na, kCommonPrior},
        {"random_rho", any ? pooled.random : none},
        {"random_tau", any ? pooled.tau : none, false},
        {"random_new_rho", any ? pooled.newGroup : none}};
    // Counts pooled groups only. With groups A, B and C where B was refused, A takes figure 0 and
    // C figure 1, and B has no row. Should the figures run out, a group's row shows NA.
    std::size_t j = 0;
    for (const GroupOutcome& g : groups) {
        if (!Pooled(g))
            continue;
        rows.push_back({"rho[" + g.name + "]", j < pooled.shrunken.size() ? pooled.shrunken[j] : none});
        ++j;
    }
    return rows;
}

}  // namespace

PooledRho PoolGroups(const std::vector<GroupOutcome>& groups)
{
    std::vector<PoolGroup> pooled;
    for (const GroupOutcome& g : groups)
        if (Pooled(g))
            pooled.push_back({g.n, g.r});
    return PoolRho(pooled);
}

void WritePool(std::ostream& out, const std::vector<GroupOutcome>& groups, const PooledRho& pooled)
{
    // The names must stay in the order in which the fields are written below.
    out << "row,median,q2.5,q97.5,p_gt_0,log_bf10,bf10,groups,prior\n";
    const std::string count = std::to_string(pooled.shrunken.size());
    for (const PoolRow& row : PoolRows(groups, pooled)) {
        const PooledFigure& f = row.figure;
        // Above a logarithm of about 709.78 the factor no longer fits a double; bf10 then reads NA
        // while log_bf10 still holds the value.
        const double bayes = cmmn::exp(row.logBayesFactor10);
        out << SummaryCsvField(row.name) << ',' << ToChars(f.median) << ',' << ToChars(f.lower) << ','
            << ToChars(f.upper) << ',' << (row.share ? ToChars(f.probPositive) : kNotApplicable) << ','
            << ToChars(row.logBayesFactor10) << ','
            << (std::isfinite(bayes) ? ToChars(bayes) : kNotApplicable) << ',' << count << ','
            << SummaryCsvField(row.prior) << '\n';
    }
}

// Pools anew from the outcomes; a caller that already holds the pooled figures saves that work
// with the overload above.
void WritePool(std::ostream& out, const std::vector<GroupOutcome>& groups)
{
    WritePool(out, groups, PoolGroups(groups));
}

void WritePoolTable(std::ostream& out, const std::vector<GroupOutcome>& groups, const PooledRho& pooled)
{
    const std::vector<std::string> header{
        "", Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "median")), "2.5%", "97.5%", "P(>0)", "BF10"};
    std::vector<std::vector<std::string>> rows;
    const auto fixed = [](double v) { return ToChars(v, std::chars_format::fixed, kTableDecimals); };
    for (const PoolRow& row : PoolRows(groups, pooled)) {
        const PooledFigure& f = row.figure;
        // Stays blank where a row has no Bayes factor, where the CSV says NA. A factor too large
        // for a double is shown by its logarithm: 800 becomes "exp(800.0)".
        std::string bayes = "";
        if (!std::isnan(row.logBayesFactor10)) {
            const double b = cmmn::exp(row.logBayesFactor10);
            bayes = std::isfinite(b)
                        ? ToChars(b, std::chars_format::general, kBayesDigits)
                        : "exp(" + ToChars(row.logBayesFactor10, std::chars_format::fixed, 1) + ")";
        }
        rows.push_back({row.name, fixed(f.median), fixed(f.lower), fixed(f.upper),
                        row.share ? fixed(f.probPositive) : "", bayes});
    }
    out << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "Pooled estimates over %1 groups:"),
               {std::to_string(pooled.shrunken.size())})
        << '\n';
    WriteAlignedBlock(out, header, rows);
    out << '\n'
        << Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                       "Priors: common_rho %1; the random effects %2. BF10 is the "
                                       "Bayes factor of a common rho != 0 against rho = 0."),
               {kCommonPrior, kRandomPrior})
        << '\n';
}

cmmn::Expected<void, std::string> PoolPathClash(const std::string& poolPath, const RunFiles& files)
{
    for (const std::string* other :
         {&files.data, &files.report, &files.draws, &files.summary, &files.text, &files.exactDraws}) {
        // An empty name stands for a file this run does not have, so it is passed over before the
        // paths are compared.
        if (other->empty() || !SameFile(poolPath, *other))
            continue;
        return Say(
            KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                    "The pool file \"%1\" is the data file, the report, a draws file, the "
                                    "summary or the text file; writing the pooled estimates would "
                                    "destroy it. Choose another name for them."),
            {poolPath});
    }
    return {};
}

cmmn::Expected<void, std::string> WritePoolOutput(const std::string& path,
                                                  const std::vector<GroupOutcome>& groups,
                                                  const PooledRho& pooled, std::ostream& out,
                                                  std::ostream& csv, bool terminal)
{
    if (path == "-") {
        // Names the stream that is really written, so that the flush below tests that one and not
        // the other.
        std::ostream& to = terminal ? out : csv;
        if (terminal)
            WritePoolTable(out, groups, pooled);
        else
            WritePool(csv, groups, pooled);
        // Flushing now brings out an error, such as a full disk, while it can still be returned to
        // the caller.
        if (const int failure = FlushFailure(to))
            return StandardOutputFailure(failure);
        return {};
    }
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // Used in messages only; the file is opened under the path as given. In /tmp/run,
    // "../pool.csv" is shown as /tmp/pool.csv, and where no absolute path can be had the given one
    // is shown.
    const std::string shown = ec ? path : absolute.lexically_normal().string();
    ReplacingFile file;
    if (const auto opened = file.Open(path); !opened) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "The pool file \"%1\" cannot be written: %2."),
                   {shown, opened.error()});
    }
    WritePool(file.Stream(), groups, pooled);
    // The rows count as written only once Commit succeeds, and a failure here has a message of its
    // own, since opening the file had worked.
    if (const auto committed = file.Commit(); !committed) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "The pool file \"%1\" could not be written completely: %2."),
                   {shown, committed.error()});
    }
    return {};
}

}  // namespace Kestrane
