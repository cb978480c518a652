// The results paragraph of --text: the golden data sets' paragraphs as
// exact strings, the file written as every output is, and the figures'
// rounding and the chains' sentence for summaries made to order; the
// summary's n and r against an exact computation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchTool.h"
#include "summary/RunSummary.h"
#include "tests/batch/BatchRun.h"
#include "tests/batch/ParagraphCases.h"
#include "tests/summary/SummaryCases.h"
#include "tests/support/TempDir.h"

namespace Kestrane {
namespace {

using testing::Batch;
using testing::CsvFields;
using testing::ParagraphCase;
using testing::ReadBytes;
using testing::TempDir;

class GoldenParagraph : public ::testing::TestWithParam<ParagraphCase> {
protected:
    TempDir dir;
};

// --text - writes the paragraph and its line end alone on standard output;
// the line that names the report goes to standard error.
TEST_P(GoldenParagraph, InEnglish)
{
    const ParagraphCase& c = GetParam();
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--text", "-", c.data, dir.File("report.txt")});
    const auto run = Batch(args);
    ASSERT_EQ(run.status, kBatchDone) << run.err;
    EXPECT_EQ(run.out, std::string(c.english) + "\n");
    EXPECT_NE(run.err.find("report.txt was saved."), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(DataSets, GoldenParagraph, ::testing::ValuesIn(testing::ParagraphCases()),
                         testing::ParagraphCaseName);

class TextFile : public ::testing::Test {
protected:
    TempDir dir;
};

// --text FILE holds what --text - prints, UTF-8 with one line end, and
// replaces an existing file only when whole; the summary beside it is the
// same as without it.
TEST_F(TextFile, HoldsTheParagraphBesideTheSummary)
{
    const std::string text = dir.File("results.txt"), alone = dir.File("alone.csv");
    testing::WriteBytes(text, "an older text\n");
    const auto run =
        Batch({"--summary", dir.File("s.csv"), "--text", text, KESTRANE_EXAMPLE, dir.File("r.txt")});
    ASSERT_EQ(run.status, kBatchDone) << run.err;
    const auto printed = Batch({"--text", "-", KESTRANE_EXAMPLE, dir.File("r2.txt")});
    EXPECT_EQ(ReadBytes(text), printed.out);
    EXPECT_EQ(run.out, dir.File("r.txt") + " was saved.\n");
    ASSERT_EQ(Batch({"--summary", alone, KESTRANE_EXAMPLE, dir.File("r3.txt")}).status, kBatchDone);
    EXPECT_EQ(ReadBytes(dir.File("s.csv")), ReadBytes(alone));
    EXPECT_EQ(ReadBytes(dir.File("r.txt")), ReadBytes(dir.File("r3.txt")));
}

// The text may be no other file of the run, under any name, and cannot
// share standard output with the summary; nothing is written then.
TEST_F(TextFile, NeverReplacesAnotherFileOfTheRun)
{
    const std::string data = dir.File("data.txt"), report = dir.File("report.txt");
    testing::WriteBytes(data, ReadBytes(KESTRANE_EXAMPLE));
    std::filesystem::create_symlink(report, dir.File("link.txt"));
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"the data file", {"--text", data, data, report}, kBatchRefused},
        {"the report", {"--text", report, data, report}, kBatchRefused},
        {"the report by a link", {"--text", dir.File("link.txt"), data, report}, kBatchRefused},
        {"the summary",
         {"--summary", dir.File("s.csv"), "--text", dir.File("s.csv"), data, report},
         kBatchRefused},
        {"the draws",
         {"--draws", dir.File("d.csv"), "--text", dir.File("d.csv"), data, report},
         kBatchRefused},
        {"standard output with the summary", {"--summary", "-", "--text", "-", data, report}, kBatchUsage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = Batch(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_FALSE(std::filesystem::exists(report));
        EXPECT_EQ(ReadBytes(data), ReadBytes(KESTRANE_EXAMPLE));
    }
}

// n and r of each golden data set, from tests/data/pairs_r.py: the values
// as the exact decimals they are written as, the sums in fractions.
TEST(PairsAnalysed, SummaryHoldsTheirNumberAndCorrelation)
{
    const std::string data = KESTRANE_TEST_DATA;
    const struct {
        std::string file;
        int n;
        double r;
    } cases[] = {
        {data + "/small.txt", 12, 0.4754818078983335563256119390169266071498},
        {data + "/correlated.txt", 30, -0.6513162662777740688914212137073877471554},
        {KESTRANE_EXAMPLE, 40, 0.7718899618560488135439981778702865195260},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const auto run = Batch({"--summary", dir.File("s.csv"), c.file, dir.File("r.txt")});
        ASSERT_EQ(run.status, kBatchDone) << run.err;
        std::istringstream csv(ReadBytes(dir.File("s.csv")));
        std::string header, row;
        std::getline(csv, header);
        ASSERT_NE(header.find(",x_column,y_column,n,r,"), std::string::npos) << header;
        const std::vector<std::string> names = CsvFields(header);
        const auto column = [&names](const char* name) {
            return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
        };
        while (std::getline(csv, row)) {
            const std::vector<std::string> fields = CsvFields(row);
            ASSERT_EQ(fields.size(), names.size()) << row;
            EXPECT_EQ(fields[column("n")], std::to_string(c.n)) << row;
            EXPECT_NEAR(std::stod(fields[column("r")]), c.r, 1e-14) << row;
            EXPECT_NE(row.find(",x,y," + std::to_string(c.n) + ","), std::string::npos) << row;
        }
    }
}

// The first sentence's figures of rho: two decimals, fewer where the MCSE
// of the draws' median is too large for them, more where the posterior is
// narrower than a hundredth and the MCSE allows; no leading zero, the
// minus sign U+2212.
TEST(ResultsParagraph, RoundsRhoAsItsMcseAllows)
{
    const struct {
        const char* name;
        double sd, mcseMedian, median, lower, upper;
        const char* figures;
    } cases[] = {
        {"two decimals", 0.07, 0.0009, 0.41234, 0.2049, 0.5861, "was .41, 95% credible interval [.20, .59]"},
        {"one where the MCSE is 0.006", 0.2, 0.006, 0.41234, -0.2049, 0.5861,
         "was .4, 95% credible interval [−.2, .6]"},
        {"four for a narrow posterior", 0.0003, 0.000003, -0.00012, -0.00071, 0.00047,
         "was −.0001, 95% credible interval [−.0007, .0005]"},
        {"a negative that rounds to zero", 0.07, 0.0009, -0.001, -0.2, 0.19,
         "was .00, 95% credible interval [−.20, .19]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunSummary summary = testing::Summary();
        summary.params[4].chain.sd = c.sd;
        summary.params[4].chain.mcseMedian = c.mcseMedian;
        summary.exact.median = c.median;
        summary.exact.lower = c.lower;
        summary.exact.upper = c.upper;
        const std::string paragraph = ResultsParagraph(summary);
        EXPECT_NE(paragraph.find(std::string("(n = 40 pairs) ") + c.figures + ","), std::string::npos)
            << paragraph;
    }
}

// The Bayes factor in three significant digits, from 1000 and below 1/1000
// in powers of ten from its logarithm, beyond a double's range too.
TEST(ResultsParagraph, WritesTheBayesFactorInEveryRange)
{
    const struct {
        double logBayesFactor;
        const char* shown;
    } cases[] = {
        {std::log(7.389), "BF10 = 7.39."},
        {std::log(160.4), "BF10 = 160."},
        {std::log(0.5123), "BF10 = 0.512."},
        {std::log(2.5e6), "BF10 = 2.5 × 10^6."},
        {std::log(9.96e5), "BF10 = 1.0 × 10^6."},
        {-10, "BF10 = 4.5 × 10^−5."},
        {800, "BF10 = 2.7 × 10^347."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        RunSummary summary = testing::Summary();
        summary.exact.logBayesFactor10 = c.logBayesFactor;
        const std::string paragraph = ResultsParagraph(summary);
        EXPECT_NE(paragraph.find(std::string("ρ = 0 was ") + c.shown), std::string::npos) << paragraph;
    }
}

// The last sentence says whether the chains passed their checks, and where
// not, which parameters fell short or had a chain apart.
TEST(ResultsParagraph, SaysWhichParametersFallShort)
{
    RunSummary one = testing::Summary();
    one.params[3].chain.essTail = 12;
    RunSummary two = one;
    two.params[4].chain.rhat = 1.05;
    RunSummary apart = testing::Chains(3);
    apart.params[0].disagreement.z = 5;
    apart.params[1].chain.essBulk = 300;
    apart.params[2].chain.rhat = 1.2;
    const struct {
        const char* name;
        RunSummary summary;
        const char* sentence;
    } cases[] = {
        {"one chain, one parameter", one,
         "The Markov chain of 100,000 draws fell short of its convergence checks (split R-hat below 1.01, "
         "bulk "
         "and tail effective sample sizes above 400) for σ2, so these figures are not reliable to the digits "
         "shown."},
        {"one chain, two parameters", two,
         "The Markov chain of 100,000 draws fell short of its convergence checks (split R-hat below 1.01, "
         "bulk "
         "and tail effective sample sizes above 400) for σ2 and ρ, so these figures are not reliable to the "
         "digits shown."},
        {"three chains, one apart", apart,
         "The 3 Markov chains of 100,000 draws each fell short of their convergence checks (R-hat below "
         "1.01, "
         "bulk and tail effective sample sizes above 400, no chain apart from the others) for μ1, μ2 and σ1, "
         "so these figures are not reliable to the digits shown."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string paragraph = ResultsParagraph(c.summary);
        ASSERT_GE(paragraph.size(), std::strlen(c.sentence));
        EXPECT_EQ(paragraph.substr(paragraph.size() - std::strlen(c.sentence)), c.sentence);
    }
}

}  // namespace
}  // namespace Kestrane
