// The pooled estimates' file: its rows and columns, the groups it leaves
// out, NA where a figure does not apply, names as CSV fields, the terminal
// table, and the file put in place only when whole. The figures themselves
// are held against an independent quadrature in tests/diagnostics.
#include "batch/PooledEstimates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchOptions.h"
#include "tests/batch/BatchRun.h"
#include "tests/support/TempDir.h"

namespace Kestrane {
namespace {

using testing::Batch;
using testing::TempDir;

// Sets only the four fields these tests vary and leaves the rest of a GroupOutcome at its
// defaults. A refused group is passed r = 0, a placeholder that must not show up in any output.
GroupOutcome Group(std::string name, long long n, double r, bool refused = false)
{
    GroupOutcome g;
    g.name = std::move(name);
    g.n = n;
    g.r = r;
    g.refused = refused;
    return g;
}

// Figures that show where each lands: k.1 to k.4 in row k.
PooledRho HandMade(std::size_t groups)
{
    // The last figure of tau breaks the pattern on purpose to show: P(tau > 0) is 1 here, yet the
    // CSV must print NA and the table nothing in that place.
    PooledRho p;
    p.common = {0.11, 0.12, 0.13, 0.14};
    // The writers derive the Bayes factor from this logarithm: e^2 = 7.38905609893065 in the CSV,
    // 7.39 in the table.
    p.logBayesFactor10 = 2;
    p.random = {0.21, 0.22, 0.23, 0.24};
    p.tau = {0.31, 0.32, 0.33, 1};
    p.newGroup = {0.41, 0.42, 0.43, 0.44};
    // One entry for each group that was not refused, so callers pass the number of kept groups,
    // not the length of their list. The medians run 0.50, 0.51, 0.52, which tells the rows apart.
    for (std::size_t j = 0; j < groups; ++j)
        p.shrunken.push_back({0.5 + 0.01 * static_cast<double>(j), 0.5, 0.6, 0.7});
    return p;
}

// The line end that closes the text adds no empty last element, so the size is the number of rows
// written.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The quotes belong to the expected bytes: the prior holds a comma, so it has to be a quoted CSV
// field.
constexpr char kRandomPrior[] =
    "\"atanh(rho_j) ~ Normal(m, tau^2); m ~ Normal(0, 1); tau ~ half-Normal(0, 0.5)\"";

TEST(PooledEstimates, RowsInOrderRefusedGroupsLeftOutNamesAsFields)
{
    // The refused group stands between kept ones, so a writer that indexed the shrunken figures by
    // position in this list would give "b,c" 0.52 instead of 0.51. The comma in that name forces
    // quotes around the whole field, rho[...] included.
    const std::vector<GroupOutcome> groups{Group("site A", 20, 0.3), Group("refused", 2, 0, true),
                                           Group("b,c", 50, 0.5), Group("東京", 10, -0.1)};
    std::ostringstream out;
    WritePool(out, groups, HandMade(3));
    const std::vector<std::string> expected{
        "row,median,q2.5,q97.5,p_gt_0,log_bf10,bf10,groups,prior",
        "common_rho,0.11,0.12,0.13,0.14,2,7.38905609893065,3,\"rho ~ Uniform(-1, 1)\"",
        std::string("random_rho,0.21,0.22,0.23,0.24,NA,NA,3,") + kRandomPrior,
        std::string("random_tau,0.31,0.32,0.33,NA,NA,NA,3,") + kRandomPrior,
        std::string("random_new_rho,0.41,0.42,0.43,0.44,NA,NA,3,") + kRandomPrior,
        std::string("rho[site A],0.5,0.5,0.6,0.7,NA,NA,3,") + kRandomPrior,
        std::string("\"rho[b,c]\",0.51,0.5,0.6,0.7,NA,NA,3,") + kRandomPrior,
        std::string("rho[東京],0.52,0.5,0.6,0.7,NA,NA,3,") + kRandomPrior,
    };
    const std::vector<std::string> lines = Lines(out.str());
    // Fatal, because the loop below indexes both vectors by the same i.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i], expected[i]);
    }
}

TEST(PooledEstimates, NoGroupLeftGivesNaFigures)
{
    std::ostringstream out;
    // No pooled figures are passed, since no group is left to pool.
    WritePool(out, {Group("only", 2, 0, true)});
    const std::vector<std::string> lines = Lines(out.str());
    // The header and the four fixed rows remain; there is no rho[...] row.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "common_rho,NA,NA,NA,NA,NA,NA,0,\"rho ~ Uniform(-1, 1)\"");
    // rfind from position 0 can match only at the start, so this compares a prefix and leaves the
    // prior unchecked.
    EXPECT_EQ(lines[3].rfind("random_tau,NA,NA,NA,NA,NA,NA,0,", 0), 0u);
}

TEST(PooledEstimates, TableAlignsJapaneseNamesAndStatesThePriors)
{
    const std::vector<GroupOutcome> groups{Group("東京", 20, 0.3), Group("b", 50, 0.5)};
    std::ostringstream out;
    WritePoolTable(out, groups, HandMade(2));
    const std::vector<std::string> lines = Lines(out.str());
    // Title, heading, four fixed rows and two group rows make eight lines; at least one more must
    // state the priors.
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Pooled estimates over 2 groups:");
    EXPECT_EQ(lines[1], "                median   2.5%  97.5%  P(>0)  BF10");
    EXPECT_EQ(lines[2], "common_rho       0.110  0.120  0.130  0.140  7.39");
    // Figures that do not apply are blank here, not NA, and leave no trailing spaces.
    EXPECT_EQ(lines[4], "random_tau       0.310  0.320  0.330");
    // 東京 takes four columns, as "rho[b]" plus two.
    EXPECT_EQ(lines[6], "rho[東京]        0.500  0.500  0.600  0.700");
    // The medians line up at the same terminal column: 9 columns of name and 8 spaces above, 6 and
    // 11 here.
    EXPECT_EQ(lines[7], "rho[b]           0.510  0.500  0.600  0.700");
    EXPECT_NE(lines.back().find("m ~ Normal(0, 1); tau ~ half-Normal(0, 0.5)"), std::string::npos);
}

TEST(PooledEstimates, FileIsPutInPlaceWholeOrNotAtAll)
{
    TempDir dir;
    const std::vector<GroupOutcome> groups{Group("a", 20, 0.3)};
    std::ostringstream out, csv;
    const std::string path = dir.File("pool.csv");
    ASSERT_TRUE(WritePoolOutput(path, groups, HandMade(1), out, csv, false));
    std::ifstream in(path);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "row,median,q2.5,q97.5,p_gt_0,log_bf10,bf10,groups,prior");
    // With a named file, neither stream receives anything.
    EXPECT_TRUE(out.str().empty() && csv.str().empty());

    // The folder does not exist, so the write must fail and return an error that quotes the path.
    const auto failed =
        WritePoolOutput(dir.File("no-such-folder/pool.csv"), groups, HandMade(1), out, csv, false);
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find("no-such-folder/pool.csv\" cannot be written"), std::string::npos);
    // The one entry is pool.csv from the first call: neither a temporary file nor the missing
    // folder was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(PooledEstimates, StandardOutputTakesTheCsvOffATerminalAndTheTableOnOne)
{
    const std::vector<GroupOutcome> groups{Group("a", 20, 0.3)};
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal);
        std::ostringstream out, csv;
        // The last argument says whether standard output is a terminal, so both cases run without
        // one.
        ASSERT_TRUE(WritePoolOutput("-", groups, HandMade(1), out, csv, terminal));
        EXPECT_EQ((terminal ? out : csv).str().rfind(terminal ? "Pooled estimates" : "row,median", 0), 0u);
        EXPECT_TRUE((terminal ? csv : out).str().empty());
    }
}

TEST(PooledEstimates, PoolFileThatIsAnotherOfTheRunsFilesIsRefused)
{
    TempDir dir;
    // Only data.txt exists on disk; the others are paths still to be written, and a clash with
    // them must be found all the same. Empty strings stand for outputs not asked for.
    const RunFiles files{dir.Write("data.txt", "x"), dir.File("report.txt"), "", dir.File("summary.csv"), "",
                         dir.File("exact.csv")};
    for (const std::string& clash : {files.data, files.report, files.summary, files.exactDraws}) {
        SCOPED_TRACE(clash);
        const auto checked = PoolPathClash(clash, files);
        ASSERT_FALSE(checked);
        EXPECT_NE(checked.error().find("writing the pooled estimates would destroy it"), std::string::npos);
    }
    // A different name in the same folder passes, and the empty entries do not count as a clash.
    EXPECT_TRUE(PoolPathClash(dir.File("pool.csv"), files));
}

// Until this build runs over groups, --pool and --forest-order are bad
// usage, said before anything is read or written.
TEST(PooledEstimates, OptionsWithoutGroupsAreBadUsage)
{
    TempDir dir;
    const std::string report = dir.File("report.txt");
    // The cases cover an option's value as a separate argument and after an equals sign. In the
    // last one the unknown order is reported, although the run has no groups either.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--pool", dir.File("pool.csv"), KESTRANE_EXAMPLE, report},
         "--pool applies to a run over groups only"},
        {{"--pool=-", KESTRANE_EXAMPLE, report}, "--pool applies to a run over groups only"},
        {{"--plots", dir.File("p"), "--forest-order", "estimate", KESTRANE_EXAMPLE, report},
         "--forest-order applies to --plots in a run over groups only"},
        {{"--forest-order", "size", KESTRANE_EXAMPLE, report},
         "unknown order \"size\" in --forest-order (use group or estimate)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The two file arguments alone parse as a run without groups, which is what makes the
        // options bad usage.
        EXPECT_FALSE(GroupsGiven(ParseBatchArgs({KESTRANE_EXAMPLE, report}).value()));
        const testing::Outcome o = Batch(c.args);
        EXPECT_EQ(o.status, kBatchUsage);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        // Every case names the same report, so its absence shows that the run stopped before
        // writing it.
        EXPECT_FALSE(std::filesystem::exists(report));
    }
}

}  // namespace
}  // namespace Kestrane
