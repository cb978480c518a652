#include "batch/RunSummary.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace Kestrane {
namespace {

ChainSummary Passing()
{
    ChainSummary s;
    s.mean = 1.5;
    s.sd = 0.25;
    s.q025 = 1;
    s.q25 = 1.25;
    s.q50 = 1.5;
    s.q75 = 1.75;
    s.q975 = 2;
    s.hpd = {0.95, 1.9};
    s.essBulk = 5000.5;
    s.essTail = 8000;
    s.rhat = 1.0001;
    s.mcseMean = 0.003;
    s.mcseMedian = 0.004;
    s.mcseQ025 = 0.01;
    s.mcseQ975 = 0.02;
    return s;
}

RunSummary Summary()
{
    RunSummary summary;
    summary.settings = {"0.1.0", 3, 10000, 100000, {0, 1, 2}, 3};
    for (std::size_t i = 0; i < 5; ++i)
        summary.params[i] = {kParams[i], Passing(), 0.45, 0.1 + 0.1 * static_cast<double>(i)};
    return summary;
}

TEST(RunSummary, CsvRowsInShortestRoundTripForm)
{
    RunSummary summary = Summary();
    summary.params[4].chain.essTail = std::numeric_limits<double>::quiet_NaN();
    std::ostringstream out;
    WriteSummaryCsv(out, summary);
    const std::string text = out.str();
    EXPECT_EQ(
        text.substr(0, text.find('\n')),
        "parameter,mean,sd,q2.5,q25,q50,q75,q97.5,hpd95_lower,hpd95_upper,ess_bulk,ess_tail,rhat,mcse_mean,"
        "mcse_median,mcse_q2.5,mcse_q97.5,acceptance,proposal_width,version,tuning_stages,stage_iterations,"
        "main_iterations,generator,tuning_streams,main_stream");
    EXPECT_NE(
        text.find(
            "\nsigma1,1.5,0.25,1,1.25,1.5,1.75,2,0.95,1.9,5000.5,8000,1.0001,0.003,0.004,0.01,0.02,0.45,"
            "0.30000000000000004,0.1.0,3,10000,100000,MRG32k3a,0-2,3\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\nrho,1.5,0.25,1,1.25,1.5,1.75,2,0.95,1.9,5000.5,NaN,"), std::string::npos) << text;
}

struct VerdictCase {
    const char* name;
    double rhat, essBulk, essTail;  // of sigma2; the others pass
    double muRhat;                  // of mu1
    const char* verdict;
};

const VerdictCase kVerdicts[] = {
    {"all_pass", 1.0001, 5000, 8000, 1.0001,
     "Verdict: R-hat below 1.01 and bulk and tail ESS above 400 for every parameter; the chain is long "
     "enough "
     "for these figures."},
    {"rhat_at_the_limit", 1.01, 5000, 8000, 1.0001,
     "Verdict: sigma2 (R-hat 1.010) falls short of R-hat below 1.01 and bulk and tail ESS above 400; do not "
     "trust its figures to the digits shown."},
    {"every_reason", 1.2, 400, 12.4, 1.0001,
     "Verdict: sigma2 (R-hat 1.200, bulk ESS 400, tail ESS 12) falls short of R-hat below 1.01 and bulk and "
     "tail ESS above 400; do not trust its figures to the digits shown."},
    {"two_short", 1.0001, 399, 8000, 1.05,
     "Verdict: mu1 (R-hat 1.050) and sigma2 (bulk ESS 399) fall short of R-hat below 1.01 and bulk and tail "
     "ESS "
     "above 400; do not trust their figures to the digits shown."},
    {"not_a_number_fails", std::numeric_limits<double>::quiet_NaN(), 5000, 8000, 1.0001,
     "Verdict: sigma2 (R-hat NaN) falls short of R-hat below 1.01 and bulk and tail ESS above 400; do not "
     "trust its figures to the digits shown."},
};

class VerdictTable : public testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTable, Says)
{
    const VerdictCase& c = GetParam();
    RunSummary summary = Summary();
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

INSTANTIATE_TEST_SUITE_P(Cases, VerdictTable, testing::ValuesIn(kVerdicts),
                         [](const testing::TestParamInfo<VerdictCase>& row) {
                             return std::string(row.param.name);
                         });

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
    EXPECT_EQ(header.find("mean") + 4, row.find("1.500") + 5);
}

}  // namespace
}  // namespace Kestrane
