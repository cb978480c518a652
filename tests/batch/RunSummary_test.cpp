/*
 * Checks the texts written from a run's summary: the CSV, the table and the verdict. A test takes
 * a fresh copy of Summary(), whose parameters pass, changes at most the figures it is about, and
 * compares what is written, so tests share no state. The CSV type test reads rows back through
 * FirstRow and CsvFields, then lets TypeOf judge each field as a reader would. The verdict tests
 * run from a table of cases, one test for each row.
 */
#include "batch/RunSummary.h"

#include <gtest/gtest.h>

#include "tests/batch/SummaryCases.h"

#include <ostream>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace Kestrane {
namespace {

using testing::Summary;

TEST(RunSummary, CsvRowsInShortestRoundTripForm)
{
    RunSummary summary = Summary();
    // Index 4 is the row named rho below. A stream left to itself prints this value as "nan" or
    // "-nan", so the spelling NaN needs its own check.
    summary.params[4].chain.essTail = std::numeric_limits<double>::quiet_NaN();
    std::ostringstream out;
    WriteSummaryCsv(out, summary);
    const std::string text = out.str();
    EXPECT_EQ(
        text.substr(0, text.find('\n')),
        "parameter,mean,sd,q2.5,q25,q50,q75,q97.5,hpd95_lower,hpd95_upper,ess_bulk,ess_tail,rhat,mcse_mean,"
        "mcse_median,mcse_q2.5,mcse_q97.5,acceptance,proposal_width,version,tuning_stages,stage_iterations,"
        "main_iterations,generator,tuning_stream_first,tuning_stream_last,main_stream,data_file,rows_left_"
        "out,"
        "left_out_lines");
    // sigma1 has index 2, so its proposal width is 0.1 + 0.1 * 2, which in doubles is
    // 0.30000000000000004. Written as 0.3 it would read back as a different double. The line ends
    // on both sides pin the whole row.
    EXPECT_NE(
        text.find(
            "\nsigma1,1.5,0.25,1,1.25,1.5,1.75,2,0.95,1.9,5000.5,8000,1.0001,0.003,0.004,0.01,0.02,0.45,"
            "0.30000000000000004,0.1.0,3,10000,100000,MRG32k3a,0,2,3,/data/pairs.csv,0,[]\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\nrho,1.5,0.25,1,1.25,1.5,1.75,2,0.95,1.9,5000.5,NaN,"), std::string::npos) << text;
}

// The fields of one CSV line, quoted fields unquoted.
std::vector<std::string> CsvFields(const std::string& line)
{
    // Starting with one empty field keeps back() valid, and a line that ends in a comma still
    // gives its last, empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // This test must come before the one for a lone quote: inside quotes, "" stands for one
        // quote and does not close the field. So ""weight"" gives "weight" with its quotes, and
        // the comma before it stays in the field.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// The type a CSV reader such as R's read.csv gives a column holding this
// field in every row: a number (NaN included), or text.
std::string TypeOf(const std::string& field)
{
    if (field == "NaN")
        return "number";
    std::size_t used = 0;
    try {
        (void)std::stod(field, &used);
    } catch (const std::exception&) {
        // stod throws where no number begins, as for "[]" or an empty field, and also for a number
        // out of range.
        return "text";
    }
    // stod stops at the first character it cannot use, so the version "0.1.0" is read as 0.1 with
    // 3 of 5 characters used, and counts as text.
    return used == field.size() ? "number" : "text";
}

// Splits the output at line feeds, so it suits only summaries whose first row holds none inside a
// quoted field.
std::vector<std::string> FirstRow(const RunSummary& summary)
{
    std::ostringstream out;
    WriteSummaryCsv(out, summary);
    std::istringstream in(out.str());
    std::string header, row;
    std::getline(in, header);
    std::getline(in, row);
    return CsvFields(row);
}

// Summaries of different runs stack into one table only where every column
// holds one type in every run: one tuning stage or several, rows left out
// or none, a file name that needs quotes or not.
TEST(RunSummary, CsvColumnsKeepTheirTypeInEveryRun)
{
    RunSummary oneStage = Summary();
    oneStage.settings.stages = 1;
    // With a single stream, the first and last tuning stream are both 0; both columns must still
    // hold a number.
    oneStage.settings.tuningStreams = {0};
    oneStage.settings.mainStream = 1;
    RunSummary many = Summary();
    many.settings.stages = 12;
    many.settings.tuningStreams = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    many.settings.mainStream = 12;
    many.settings.dataFile = "/data/height, \"weight\" 2026.csv";
    // The count may exceed the lines listed: nine rows left out, five line numbers kept.
    many.settings.rowsLeftOut = 9;
    many.settings.leftOutLines = {12, 15, 30, 31, 40};
    RunSummary oneLeftOut = Summary();
    oneLeftOut.settings.rowsLeftOut = 1;
    oneLeftOut.settings.leftOutLines = {7};

    const std::vector<std::string> a = FirstRow(oneStage), b = FirstRow(many), c = FirstRow(oneLeftOut);
    // These sizes are asserted, not merely expected, because the loop below uses one index for all
    // three rows.
    ASSERT_EQ(a.size(), 30u);
    ASSERT_EQ(b.size(), a.size());
    ASSERT_EQ(c.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("column " + std::to_string(i + 1) + ": " + a[i] + " / " + b[i] + " / " + c[i]);
        EXPECT_EQ(TypeOf(a[i]), TypeOf(b[i]));
        EXPECT_EQ(TypeOf(a[i]), TypeOf(c[i]));
        EXPECT_FALSE(a[i].empty());
    }
    // Index 24 is tuning_stream_first, so the slice runs from there to left_out_lines, the last of
    // the 30 columns.
    EXPECT_EQ(std::vector<std::string>(a.begin() + 24, a.end()),
              (std::vector<std::string>{"0", "0", "1", "/data/pairs.csv", "0", "[]"}));
    EXPECT_EQ(std::vector<std::string>(b.begin() + 24, b.end()),
              (std::vector<std::string>{"0", "11", "12", "/data/height, \"weight\" 2026.csv", "9",
                                        "[12;15;30;31;40]"}));
    // Without the brackets a single line number would read as a number, while the empty list "[]"
    // and longer lists read as text.
    EXPECT_EQ(c.back(), "[7]");
}

struct VerdictCase {
    const char* name;
    double rhat, essBulk, essTail;  // of sigma2; the others pass
    double muRhat;                  // of mu1
    const char* verdict;
};

// Both limits are strict: an R-hat of exactly 1.01 and an ESS of exactly 400 fall short. NaN must
// fall short too, though every ordered comparison with it is false. The closing line says "its"
// for one parameter and "their" for several.
const VerdictCase kVerdicts[] = {
    {"all_pass", 1.0001, 5000, 8000, 1.0001,
     "Verdict: R-hat below 1.01 and bulk and tail ESS above 400 for every parameter; the chain is long "
     "enough "
     "for these figures."},
    {"rhat_at_the_limit", 1.01, 5000, 8000, 1.0001,
     "Verdict: these fall short of R-hat below 1.01 and bulk and tail ESS above 400:\n"
     "  sigma2: R-hat 1.010\n"
     "Do not trust its figures to the digits shown."},
    {"every_reason", 1.2, 400, 12.4, 1.0001,
     "Verdict: these fall short of R-hat below 1.01 and bulk and tail ESS above 400:\n"
     "  sigma2: R-hat 1.200, bulk ESS 400, tail ESS 12\n"
     "Do not trust its figures to the digits shown."},
    {"two_short", 1.0001, 399, 8000, 1.05,
     "Verdict: these fall short of R-hat below 1.01 and bulk and tail ESS above 400:\n"
     "  mu1: R-hat 1.050\n"
     "  sigma2: bulk ESS 399\n"
     "Do not trust their figures to the digits shown."},
    {"not_a_number_fails", std::numeric_limits<double>::quiet_NaN(), 5000, 8000, 1.0001,
     "Verdict: these fall short of R-hat below 1.01 and bulk and tail ESS above 400:\n"
     "  sigma2: R-hat NaN\n"
     "Do not trust its figures to the digits shown."},
};

class VerdictTable : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTable, Says)
{
    const VerdictCase& c = GetParam();
    RunSummary summary = Summary();
    // Index 3 is sigma2 and index 0 is mu1, as the expected texts name them.
    summary.params[3].chain.rhat = c.rhat;
    summary.params[3].chain.essBulk = c.essBulk;
    summary.params[3].chain.essTail = c.essTail;
    summary.params[0].chain.rhat = c.muRhat;
    EXPECT_EQ(Verdict(summary), c.verdict);
}

// Test listings show the row's name, not its bytes.
void PrintTo(const VerdictCase& row, std::ostream* os)
{
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, VerdictTable, ::testing::ValuesIn(kVerdicts),
                         [](const ::testing::TestParamInfo<VerdictCase>& row) {
                             return std::string(row.param.name);
                         });

// A terminal of 80 columns wraps no line of a verdict, however many
// parameters fall short and by how much.
TEST(RunSummary, VerdictLinesFitATerminal)
{
    RunSummary summary = Summary();
    for (ParamSummary& p : summary.params) {
        p.chain.rhat = 1.23456;
        p.chain.essBulk = 123.4;
        p.chain.essTail = 98.7;
    }
    std::istringstream in(Verdict(summary));
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines)
        EXPECT_LT(line.size(), 80u) << line;
    // One opening line, one line for each of the five parameters and one closing line.
    EXPECT_EQ(lines, 7);
}

TEST(RunSummary, TableNamesTheRowsLeftOut)
{
    RunSummary summary = Summary();
    summary.settings.rowsLeftOut = 7;
    summary.settings.leftOutLines = {3, 5, 8, 13, 21};
    std::ostringstream out;
    WriteSummaryTable(out, summary);
    std::istringstream in(out.str());
    std::string line;
    // The first line describes the run's settings; the note on left-out rows is the second.
    std::getline(in, line);
    std::getline(in, line);
    EXPECT_EQ(line, "Rows left out for a missing x or y: 7. First lines left out: 3, 5, 8, 13, 21.");
}

TEST(RunSummary, TableLinesUpItsColumns)
{
    std::ostringstream out;
    WriteSummaryTable(out, Summary());
    std::istringstream in(out.str());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line,
              "Kestrane 0.1.0: 3 tuning stages of 10000 iterations, then a main run of 100000; generator "
              "MRG32k3a, tuning streams 0-2, main stream 3.");
    std::getline(in, line);
    std::string header, row;
    std::getline(in, header);
    std::getline(in, row);
    EXPECT_EQ(header.size(), row.size());
    EXPECT_EQ(row.rfind("mu1 ", 0), 0u);
    // Decimals that show the standard deviation 0.25 to three digits;
    // figures end under the end of their heading.
    EXPECT_NE(row.find(" 1.500  0.250  1.000 "), std::string::npos) << row;
    // Both sides are the position just past the text, so they agree when the figure is
    // right-aligned under its heading. The first "1.500" in the row is the mean, which stands
    // before the equal median.
    EXPECT_EQ(header.find("mean") + 4, row.find("1.500") + 5);
}

}  // namespace
}  // namespace Kestrane
