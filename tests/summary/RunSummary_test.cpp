#include "summary/RunSummary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/summary/SummaryCases.h"

namespace Kestrane {
namespace {

using testing::CsvFields;
using testing::Summary;

constexpr char kHeader[] =
    "parameter,mean,sd,q2.5,q25,q50,q75,q97.5,hpd95_lower,hpd95_upper,ess_bulk,ess_tail,rhat,mcse_mean,"
    "mcse_median,mcse_q2.5,mcse_q97.5,acceptance,proposal_width,version,tuning_stages,stage_iterations,"
    "main_iterations,generator,tuning_stream_first,tuning_stream_last,main_stream,data_file,rows_left_out,"
    "left_out_lines,chains,chain_tuning_stages,chain_acceptance,chain_proposal_width,most_disagreeing_chain,"
    "disagreement_z,rhat_without_it,p_gt_0,mcse_p_gt_0,p_lt_0,mcse_p_lt_0,exact_mean,exact_q2.5,exact_q50,"
    "exact_q97.5,exact_p_gt_0,q50_from_exact_in_mcse,log_bf10,bf10,shift_x,shift_y,x_column,y_column,n,r,"
    "rho_prior,rho_prior_width,exact_log_p_gt_0,log_bf_plus0,bf_plus0,log_bf_minus0,bf_minus0,"
    "verdict_ok,exact_mcse_mean,exact_mcse_q2.5,exact_mcse_q50,exact_mcse_q97.5,exact_mcse_p_gt_0,"
    "q2.5_from_exact_in_se,q50_from_exact_in_se,q97.5_from_exact_in_se,p_gt_0_from_exact_in_se,exact_draws,"
    "paired_log_bf10,paired_bf10,paired_log_bf_plus0,paired_log_bf_minus0,effect_prior_scale";

TEST(RunSummary, CsvRowsInShortestRoundTripForm)
{
    RunSummary summary = Summary();
    summary.params[4].chain.essTail = std::numeric_limits<double>::quiet_NaN();
    std::ostringstream out;
    WriteSummaryCsv(out, summary);
    const std::string text = out.str();
    EXPECT_EQ(text.substr(0, text.find('\n')), kHeader);
    EXPECT_NE(
        text.find(
            "\nsigma1,1.5,0.25,1,1.25,1.5,1.75,2,0.95,1.9,5000.5,8000,1.0001,0.003,0.004,0.01,0.02,0.45,"
            "0.30000000000000004,0.1.0,3,10000,100000,MRG32k3a,0,2,3,/data/pairs.csv,0,[],1,[3],[0.45],"
            "[0.30000000000000004],NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,0,0,height,weight,40,0.75,"
            "uniform,1,NA,NA,NA,NA,NA,"
            "1,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\nrho,1.5,0.25,1,1.25,1.5,1.75,2,0.95,1.9,5000.5,NaN,"), std::string::npos) << text;
    // The prior in the settings, then the exact log P(rho > 0) and the
    // one-sided factors with their logarithms.
    EXPECT_NE(
        text.find(",2,7.38905609893065,0,0,height,weight,40,0.75,uniform,1,-0.1,2.5,12.182493960703473,-1.5,"
                  "0.22313016014842982,"),
        std::string::npos)
        << text;
    // The derived quantities: every figure of a parameter but the tuning's.
    EXPECT_NE(text.find("\nmu1-mu2,1.5,0.25,1,1.25,1.5,1.75,2,0.95,1.9,5000.5,8000,1.0001,0.003,0.004,0.01,"
                        "0.02,NA,NA,0.1.0,3,"),
              std::string::npos)
        << text;
    std::string ratio = text.substr(text.rfind("\nsigma1/sigma2,") + 1);
    ratio = ratio.substr(0, ratio.find('\n') + 1);
    EXPECT_EQ(
        ratio.substr(ratio.find(",NA,NA,0.1.0,")),
        ",NA,NA,0.1.0,3,10000,100000,MRG32k3a,0,2,3,/data/pairs.csv,0,[],1,[3],NA,NA,NA,NA,NA,NA,NA,NA,NA,"
        "NA,NA,NA,NA,NA,NA,NA,NA,0,0,height,weight,40,0.75,uniform,1,NA,NA,NA,NA,NA,1,NA,NA,NA,NA,NA,NA,NA,"
        "NA,NA,NA,NA,NA,NA,NA,NA\n");
    // d_z last, with P(d_z > 0), which is P(mu1 > mu2) draw for draw.
    const std::string last = text.substr(text.rfind("\nd_z,") + 1);
    EXPECT_EQ(last.substr(last.find(",[3],NA,NA,")),
              ",[3],NA,NA,NA,NA,NA,0.25,0.02,0.75,0.02,NA,NA,NA,NA,NA,NA,NA,NA,0,0,height,weight,40,0.75,"
              "uniform,1,NA,NA,NA,NA,NA,1,"
              "NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA\n");

    summary.settings.rhoPrior = {0.5, true};
    std::ostringstream beta;
    WriteSummaryCsv(beta, summary);
    EXPECT_NE(beta.str().find("\nmu2,"), std::string::npos);
    EXPECT_NE(beta.str().find(",beta:0.5,0.5,-0.1,2.5,"), std::string::npos) << beta.str();
}

// The type a CSV reader such as R's read.csv gives a column holding this
// field in every row: a number (NaN included), or text; "NA", R's missing
// value, goes with either.
std::string TypeOf(const std::string& field)
{
    if (field == "NA")
        return "missing";
    if (field == "NaN")
        return "number";
    std::size_t used = 0;
    try {
        (void)std::stod(field, &used);
    } catch (const std::exception&) {
        return "text";
    }
    return used == field.size() ? "number" : "text";
}

// The header's fields and every row's, in order.
struct Csv {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    // The field of the row named `row` in the column named `column`.
    std::string At(const std::string& row, const std::string& column) const
    {
        const auto c = std::find(header.begin(), header.end(), column);
        for (const auto& fields : rows)
            if (fields.front() == row && c != header.end())
                return fields.at(static_cast<std::size_t>(c - header.begin()));
        ADD_FAILURE() << "no field " << row << " / " << column;
        return "";
    }
};

Csv ReadCsv(const RunSummary& summary)
{
    std::ostringstream out;
    WriteSummaryCsv(out, summary);
    std::istringstream in(out.str());
    Csv csv;
    std::string line;
    std::getline(in, line);
    csv.header = CsvFields(line);
    while (std::getline(in, line))
        csv.rows.push_back(CsvFields(line));
    return csv;
}

std::vector<std::string> FirstRow(const RunSummary& summary)
{
    return ReadCsv(summary).rows.at(0);
}

// Summaries of different runs stack into one table only where every column
// holds one type in every row of every run: one tuning stage or several,
// rows left out or none, a file name that needs quotes or not, one chain or
// several, a Bayes factor too large for a double; "NA" stands in where a
// figure does not apply, which R takes as missing in a column of any type.
TEST(RunSummary, CsvColumnsKeepTheirTypeInEveryRun)
{
    RunSummary oneStage = Summary();
    oneStage.settings.stages = 1;
    oneStage.settings.tuningStreams = {0};
    oneStage.settings.mainStream = 1;
    RunSummary many = Summary();
    many.settings.stages = 12;
    many.settings.tuningStreams = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    many.settings.mainStream = 12;
    many.settings.dataFile = "/data/height, \"weight\" 2026.csv";
    many.settings.rowsLeftOut = 9;
    many.settings.leftOutLines = {12, 15, 30, 31, 40};
    many.settings.shift = {500000, 0.0000125};
    RunSummary oneLeftOut = Summary();
    oneLeftOut.settings.rowsLeftOut = 1;
    oneLeftOut.settings.leftOutLines = {7};
    oneLeftOut.settings.xColumn = "column 2";
    oneLeftOut.settings.yColumn = "column 3";
    many.settings.xColumn = "不安得点, 前";
    many.settings.yColumn = "\"抑うつ\"";
    RunSummary chains = testing::Chains(4);
    chains.settings.xColumn = "x";
    chains.settings.yColumn = "y";
    chains.settings.pairs = 3;
    chains.settings.r = -0.125;
    chains.exact.logBayesFactor10 = 1e6;
    chains.exact.logBayesFactorPlus0 = 1e6;
    chains.settings.rhoPrior = {1.0 / 3, true};
    chains.params[2].disagreement = {};  // no chain told apart: NaN

    const std::vector<std::string> a = FirstRow(oneStage), b = FirstRow(many), c = FirstRow(oneLeftOut);
    ASSERT_EQ(a.size(), 78u);
    EXPECT_EQ(std::vector<std::string>(a.begin() + 24, a.begin() + 30),
              (std::vector<std::string>{"0", "0", "1", "/data/pairs.csv", "0", "[]"}));
    EXPECT_EQ(std::vector<std::string>(b.begin() + 24, b.begin() + 30),
              (std::vector<std::string>{"0", "11", "12", "/data/height, \"weight\" 2026.csv", "9",
                                        "[12;15;30;31;40]"}));
    EXPECT_EQ(c[29], "[7]");
    EXPECT_EQ(std::vector<std::string>(a.begin() + 49, a.begin() + 51), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(std::vector<std::string>(b.begin() + 49, b.begin() + 51),
              (std::vector<std::string>{"5e+05", "1.25e-05"}));

    std::vector<std::string> types(a.size(), "missing");
    for (const RunSummary* run : {&oneStage, &many, &oneLeftOut, &chains}) {
        const Csv csv = ReadCsv(*run);
        ASSERT_EQ(csv.header.size(), a.size());
        ASSERT_EQ(csv.rows.size(), 8u);
        for (const auto& row : csv.rows) {
            ASSERT_EQ(row.size(), a.size()) << row.front();
            for (std::size_t i = 0; i < row.size(); ++i) {
                SCOPED_TRACE(row.front() + ", column " + csv.header[i] + ": " + row[i]);
                EXPECT_FALSE(row[i].empty());
                const std::string type = TypeOf(row[i]);
                if (types[i] == "missing") {
                    types[i] = type;
                } else if (type != "missing") {
                    EXPECT_EQ(type, types[i]);
                }
            }
        }
    }
}

// The answers about rho stand in rho's row, P(mu1 > mu2) in mu1-mu2's, each
// other row NA there; the plain Bayes factor is NA where it exceeds a
// double. One chain has no disagreeing chain; with several it is counted
// from 1.
TEST(RunSummary, CsvAnswersThePairsQuestionsInTheirRows)
{
    RunSummary summary = Summary();
    const Csv one = ReadCsv(summary);
    EXPECT_EQ(one.At("rho", "p_gt_0"), "0.875");
    EXPECT_EQ(one.At("rho", "mcse_p_gt_0"), "0.0125");
    EXPECT_EQ(one.At("rho", "p_lt_0"), "0.125");
    EXPECT_EQ(one.At("rho", "exact_mean"), "1.45");
    EXPECT_EQ(one.At("rho", "exact_q2.5"), "1.01");
    EXPECT_EQ(one.At("rho", "exact_q50"), "1.498");
    EXPECT_EQ(one.At("rho", "exact_q97.5"), "1.99");
    EXPECT_EQ(one.At("rho", "exact_p_gt_0"), "0.9");
    EXPECT_NEAR(std::stod(one.At("rho", "q50_from_exact_in_mcse")), 0.5, 1e-9);
    EXPECT_EQ(one.At("rho", "log_bf10"), "2");
    EXPECT_EQ(std::stod(one.At("rho", "bf10")), std::exp(2.0));
    EXPECT_EQ(one.At("mu1-mu2", "p_gt_0"), "0.25");
    EXPECT_EQ(one.At("mu1-mu2", "mcse_p_lt_0"), "0.02");
    EXPECT_EQ(one.At("mu1-mu2", "exact_mean"), "NA");
    EXPECT_EQ(one.At("sigma1/sigma2", "p_gt_0"), "NA");
    for (const char* row : {"mu1", "mu2", "sigma1", "sigma2"}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(one.At(row, "p_gt_0"), "NA");
        EXPECT_EQ(one.At(row, "log_bf10"), "NA");
    }
    EXPECT_EQ(one.At("rho", "most_disagreeing_chain"), "NA");
    EXPECT_EQ(one.At("rho", "disagreement_z"), "NA");

    summary.exact.logBayesFactor10 = 710;
    const Csv huge = ReadCsv(summary);
    EXPECT_EQ(huge.At("rho", "log_bf10"), "710");
    EXPECT_EQ(huge.At("rho", "bf10"), "NA");

    const Csv four = ReadCsv(testing::Chains(4));
    EXPECT_EQ(four.At("sigma2", "most_disagreeing_chain"), "4");
    EXPECT_EQ(four.At("sigma2", "disagreement_z"), "1.5");
    EXPECT_EQ(four.At("sigma2", "rhat_without_it"), "1.0001");
    EXPECT_EQ(four.At("mu1-mu2", "disagreement_z"), "-0.5");
}

// Which pairs were analysed closes every row, after the columns a script
// may count: the columns' names as they stand in the table (quoted where a
// name holds a comma or a quote), the number of pairs and their r.
TEST(RunSummary, CsvNamesThePairsAnalysedOnEveryRow)
{
    const struct {
        const char *x, *y;
        int pairs;
        double r;
        const char* fields;  // the row's last four fields as written
    } cases[] = {
        {"height", "weight", 40, 0.75, ",height,weight,40,0.75"},
        {"x", "y", 3, -0.5, ",x,y,3,-0.5"},
        {"column 2", "column 4", 10000000, 0.1, ",column 2,column 4,10000000,0.1"},
        {"不安得点", "抑うつ得点", 78, 0.4123456789012346, ",不安得点,抑うつ得点,78,0.4123456789012346"},
        {"a,b", "say \"hi\"", 5, 1e-300, ",\"a,b\",\"say \"\"hi\"\"\",5,1e-300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        RunSummary summary = Summary();
        summary.settings.xColumn = c.x;
        summary.settings.yColumn = c.y;
        summary.settings.pairs = c.pairs;
        summary.settings.r = c.r;
        std::ostringstream out;
        WriteSummaryCsv(out, summary);
        std::istringstream in(out.str());
        std::string line;
        std::getline(in, line);
        int rows = 0;
        while (std::getline(in, line)) {
            ++rows;
            // before the prior's columns, which are the last of the plain rows
            EXPECT_NE(line.find(std::string(c.fields) + ",uniform,1,"), std::string::npos) << line;
            const std::vector<std::string> fields = CsvFields(line);
            ASSERT_EQ(fields.size(), 78u);
            EXPECT_EQ(fields[51], c.x);
            EXPECT_EQ(fields[52], c.y);
        }
        EXPECT_EQ(rows, 8);
    }
}

// Each chain's tuning stands in bracketed lists in chain order: the stages
// on every row, a parameter's acceptance rates and widths on its own.
TEST(RunSummary, CsvListsEachChainsTuning)
{
    RunSummary summary = testing::Chains(3);
    summary.chains[1].stages = 5;
    summary.chains[1].rates[Param::Sgm1] = 0.375;
    summary.chains[2].widths[Param::Sgm1] = 0.0625;
    const Csv csv = ReadCsv(summary);
    for (const auto& row : csv.rows) {
        SCOPED_TRACE(row.front());
        EXPECT_EQ(csv.At(row.front(), "chains"), "3");
        EXPECT_EQ(csv.At(row.front(), "chain_tuning_stages"), "[3;5;3]");
        // The report's chain alone in the settings of before.
        EXPECT_EQ(csv.At(row.front(), "tuning_stages"), "3");
    }
    EXPECT_EQ(csv.At("sigma1", "chain_acceptance"), "[0.45;0.375;0.45]");
    EXPECT_EQ(csv.At("sigma1", "chain_proposal_width"), "[0.30000000000000004;0.30000000000000004;0.0625]");
    EXPECT_EQ(csv.At("mu2", "chain_proposal_width"), "[0.2;0.2;0.2]");
    EXPECT_EQ(csv.At("mu1-mu2", "chain_acceptance"), "NA");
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

// Four chains: a parameter's most disagreeing chain is named where its mean
// lies beyond 4 standard errors from the others' or where R-hat passes only
// without it; mu1's and rho's figures change, the others' agree.
struct ChainVerdictCase {
    const char* name;
    int muChain;  // mu1's most disagreeing chain, from 0
    double muZ, muRhatWithout, muRhat;
    int rhoChain;  // rho's, with R-hat 1.0001 without it
    double rhoZ;
    const char* verdict;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const ChainVerdictCase kChainVerdicts[] = {
    {"all_agree", 3, 1.5, 1.0001, 1.0001, 3, 1.5,
     "Verdict: R-hat below 1.01 and bulk and tail ESS above 400 for every parameter, and no chain disagrees "
     "with the others; the 4 chains are long enough for these figures."},
    {"z_at_the_limit_agrees", 2, -4, 1.0001, 1.0001, 3, 4,
     "Verdict: R-hat below 1.01 and bulk and tail ESS above 400 for every parameter, and no chain disagrees "
     "with the others; the 4 chains are long enough for these figures."},
    {"far_mean_with_passing_rhat", 3, 7.24, 1.0002, 1.0001, 3, 1.5,
     "Verdict: R-hat below 1.01 and bulk and tail ESS above 400 for every parameter, but not every chain "
     "agrees with the others.\n"
     "This chain disagrees with the others:\n"
     "  mu1: chain 4, mean 7.2 SE from the others'; R-hat 1.000 without it\n"
     "Look at its trace before you trust the figures over all chains."},
    {"rhat_passes_only_without_it", 1, 3.0, 1.002, 1.05, 3, 1.5,
     "Verdict: these fall short of R-hat below 1.01 and bulk and tail ESS above 400:\n"
     "  mu1: R-hat 1.050\n"
     "Do not trust its figures to the digits shown.\n"
     "This chain disagrees with the others:\n"
     "  mu1: chain 2, mean 3.0 SE from the others'; R-hat 1.002 without it\n"
     "Look at its trace before you trust the figures over all chains."},
    {"rhat_fails_without_it_too", 1, 3.0, 1.03, 1.05, 3, 1.5,
     "Verdict: these fall short of R-hat below 1.01 and bulk and tail ESS above 400:\n"
     "  mu1: R-hat 1.050\n"
     "Do not trust its figures to the digits shown."},
    {"one_chain_in_two_parameters", 2, 9.04, 1.001, 1.0001, 2, -4.5,
     "Verdict: R-hat below 1.01 and bulk and tail ESS above 400 for every parameter, but not every chain "
     "agrees with the others.\n"
     "This chain disagrees with the others:\n"
     "  mu1: chain 3, mean 9.0 SE from the others'; R-hat 1.001 without it\n"
     "  rho: chain 3, mean -4.5 SE from the others'; R-hat 1.000 without it\n"
     "Look at its trace before you trust the figures over all chains."},
    {"two_chains", 0, 9.04, 1.001, 1.0001, 1, -4.5,
     "Verdict: R-hat below 1.01 and bulk and tail ESS above 400 for every parameter, but not every chain "
     "agrees with the others.\n"
     "These chains disagree with the others:\n"
     "  mu1: chain 1, mean 9.0 SE from the others'; R-hat 1.001 without it\n"
     "  rho: chain 2, mean -4.5 SE from the others'; R-hat 1.000 without it\n"
     "Look at their traces before you trust the figures over all chains."},
    {"no_chain_told_apart", -1, kNaN, kNaN, 1.05, 3, 1.5,
     "Verdict: these fall short of R-hat below 1.01 and bulk and tail ESS above 400:\n"
     "  mu1: R-hat 1.050\n"
     "Do not trust its figures to the digits shown."},
};

class ChainVerdictTable : public ::testing::TestWithParam<ChainVerdictCase> {};

TEST_P(ChainVerdictTable, Says)
{
    const ChainVerdictCase& c = GetParam();
    RunSummary summary = testing::Chains(4);
    summary.params[0].disagreement = {c.muChain, c.muZ, c.muRhatWithout};
    summary.params[0].chain.rhat = c.muRhat;
    summary.params[4].disagreement = {c.rhoChain, c.rhoZ, 1.0001};
    EXPECT_EQ(Verdict(summary), c.verdict);
}

void PrintTo(const ChainVerdictCase& row, std::ostream* os)
{
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChainVerdictTable, ::testing::ValuesIn(kChainVerdicts),
                         [](const ::testing::TestParamInfo<ChainVerdictCase>& row) {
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
    EXPECT_EQ(lines, 7);

    // And of 64 chains, each parameter's last far from the others.
    summary = testing::Chains(64);
    for (ParamSummary& p : summary.params) {
        p.chain.rhat = 1.23456;
        p.disagreement = {63, -12345.67, 1.00123};
    }
    std::istringstream chains(Verdict(summary));
    lines = 0;
    for (std::string line; std::getline(chains, line); ++lines)
        EXPECT_LT(line.size(), 80u) << line;
    EXPECT_EQ(lines, 14);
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
    std::getline(in, line);
    EXPECT_EQ(line, "From the draws (95% intervals: 2.5% to 97.5% equal-tailed, hpd95 highest-density):");
    std::string header, row;
    std::getline(in, header);
    std::getline(in, row);
    EXPECT_EQ(header.size(), row.size());
    EXPECT_EQ(row.rfind("mu1 (height) ", 0), 0u);
    // Decimals that show the standard deviation 0.25 to three digits;
    // figures end under the end of their heading.
    EXPECT_NE(row.find(" 1.500  0.250  1.000 "), std::string::npos) << row;
    EXPECT_EQ(header.find("mean") + 4, row.find("1.500") + 5);
}

std::vector<std::string> TableLines(const RunSummary& summary)
{
    std::ostringstream out;
    WriteSummaryTable(out, summary);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines from the one that begins with `first`, `count` of them.
std::vector<std::string> LinesFrom(const std::vector<std::string>& lines, const std::string& first,
                                   std::size_t count)
{
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [&first](const std::string& line) { return line.rfind(first, 0) == 0; });
    if (lines.end() - at < static_cast<std::ptrdiff_t>(count))
        return {};
    return std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(count));
}

TEST(RunSummary, TableAnswersThePairsQuestions)
{
    const std::vector<std::string> lines = TableLines(Summary());
    EXPECT_EQ(
        LinesFrom(lines, "rho, exact posterior", 7),
        (std::vector<std::string>{
            "rho, exact posterior: median 1.498, 95% equal-tailed interval 1.010 to 1.990, P(rho > 0) = "
            "0.9000.",
            "Bayes factor of ρ ≠ 0 against ρ = 0, with a uniform prior on ρ from −1 to 1: 7.39 (ln 2.00), "
            "positive evidence of a correlation.",
            "One-sided Bayes factors, with the same prior: ρ > 0 against ρ = 0 12.2 (ln 2.50), ρ < 0 against "
            "ρ = 0 0.223 (ln -1.50).",
            "Check from the draws: P(rho > 0) = 0.8750 (MCSE 0.013); their median lies 0.5 MCSE from the "
            "exact one.",
            "Their 95% intervals: 1.000 to 2.000 equal-tailed, 0.950 to 1.900 highest-density.",
            "P(mu1 > mu2) = 0.2500 (MCSE 0.02), P(mu1 < mu2) = 0.7500 (MCSE 0.02).",
            "",
        }));
    // The derived quantities in both blocks, without a tuning of their own
    // and without blanks after their last figure.
    std::vector<std::string> difference;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(difference),
                 [](const std::string& line) { return line.rfind("mu1-mu2 ", 0) == 0; });
    ASSERT_EQ(difference.size(), 2u);
    EXPECT_EQ(difference[0].substr(0, 40), "mu1-mu2 (height \u2212 weight)        1.500");
    EXPECT_EQ(difference[1].substr(difference[1].size() - 6), "  0.02") << difference[1];
}

// The rows of the data's columns carry their names, control characters
// escaped; rho's row has none.
TEST(RunSummary, TableNamesTheDataColumns)
{
    RunSummary summary = Summary();
    summary.settings.xColumn = "anxiety";
    summary.settings.yColumn = "bell\a";
    std::vector<std::string> names;
    for (const std::string& line : TableLines(summary))
        if (line.find("  1.500  0.250") != std::string::npos)
            names.push_back(line.substr(0, line.find("  ")));
    EXPECT_EQ(names, (std::vector<std::string>{
                         "mu1 (anxiety)", "mu2 (bell\\x07)", "sigma1 (anxiety)", "sigma2 (bell\\x07)", "rho",
                         "mu1-mu2 (anxiety \u2212 bell\\x07)", "sigma1/sigma2 (anxiety / bell\\x07)",
                         "d_z (anxiety \u2212 bell\\x07)"}));
}

// The answers' probabilities and MCSE as a reader takes them: an exact
// probability that would round to 1 or 0 is bounded, and an MCSE that
// cannot be computed is said in words; the CSV keeps the figures.
TEST(RunSummary, TableWordsWhatTheFiguresCannotSay)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        double exact, above, mcse;
        const char *answer, *check, *csv;
    } cases[] = {
        {"plain", 0.9, 0.875, 0.0125, "P(rho > 0) = 0.9000.", "P(rho > 0) = 0.8750 (MCSE 0.013);", "0.0125"},
        {"nearly 1", 0.99996, 1, nan, "P(rho > 0) > 0.9999.",
         "P(rho > 0) = 1.0000 (MCSE: every draw on one side);", "NaN"},
        {"nearly 0", 0.00004, 0, nan, "P(rho > 0) < 0.0001.",
         "P(rho > 0) = 0.0000 (MCSE: every draw on one side);", "NaN"},
        {"exactly 1", 1, 1, nan, "P(rho > 0) = 1.0000.",
         "P(rho > 0) = 1.0000 (MCSE: every draw on one side);", "NaN"},
        {"rounds to 0.9999", 0.99985, 0.99991, 0.00004, "P(rho > 0) = 0.9999.",
         "P(rho > 0) = 0.9999 (MCSE 4e-05);", "4e-05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunSummary summary = Summary();
        summary.exact.probPositive = c.exact;
        summary.rhoSign = {c.above, c.mcse, 1 - c.above, c.mcse};
        const std::vector<std::string> lines = TableLines(summary);
        const std::vector<std::string> answer = LinesFrom(lines, "rho, exact posterior", 1);
        ASSERT_EQ(answer.size(), 1u);
        EXPECT_EQ(answer[0].substr(answer[0].find("P(rho > 0)")), c.answer);
        const std::vector<std::string> check = LinesFrom(lines, "Check from the draws", 1);
        ASSERT_EQ(check.size(), 1u);
        EXPECT_NE(check[0].find(c.check), std::string::npos) << check[0];
        for (const std::string& line : lines)
            EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
        EXPECT_EQ(ReadCsv(summary).At("rho", "mcse_p_gt_0"), c.csv);
    }
}

// Kass and Raftery's reading of the Bayes factor B: 3, 20 and 150 on B for
// a correlation, on 1 / B for none.
TEST(RunSummary, TableReadsTheBayesFactor)
{
    const struct {
        double logBayesFactor;
        const char* line;
    } cases[] = {
        {std::log(200.0), ": 200 (ln 5.30), very strong evidence of a correlation."},
        {std::log(100.0), ": 100 (ln 4.61), strong evidence of a correlation."},
        {std::log(10.0), ": 10 (ln 2.30), positive evidence of a correlation."},
        {std::log(2.0), ": 2 (ln 0.69), evidence of a correlation barely worth mentioning."},
        {0, ": 1 (ln 0.00), evidence of a correlation barely worth mentioning."},
        {-std::log(2.0), ": 0.5 (ln -0.69), evidence of no correlation barely worth mentioning."},
        {-std::log(10.0), ": 0.1 (ln -2.30), positive evidence of no correlation."},
        {-std::log(100.0), ": 0.01 (ln -4.61), strong evidence of no correlation."},
        {-std::log(1000.0), ": 0.001 (ln -6.91), very strong evidence of no correlation."},
        {800, ": exp(800.0) (ln 800.00), very strong evidence of a correlation."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logBayesFactor);
        RunSummary summary = Summary();
        summary.exact.logBayesFactor10 = c.logBayesFactor;
        EXPECT_EQ(
            LinesFrom(TableLines(summary), "Bayes factor", 1),
            std::vector<std::string>{
                std::string("Bayes factor of ρ ≠ 0 against ρ = 0, with a uniform prior on ρ from −1 to 1") +
                c.line});
    }
}

// Several chains add a block of acceptance rates and one of widths, a row
// per chain; one chain has neither.
TEST(RunSummary, TableShowsEachChainsTuning)
{
    RunSummary summary = testing::Chains(3);
    summary.chains[1].stages = 12;
    summary.chains[2].rates[Param::Rho] = 0.3125;
    summary.chains[2].widths[Param::Sgm2] = 0.0123456;
    const std::vector<std::string> lines = TableLines(summary);
    EXPECT_EQ(LinesFrom(lines, "Acceptance rates", 10),
              (std::vector<std::string>{
                  "Acceptance rates of each chain's main run:",
                  "chain  stages    mu1    mu2  sigma1  sigma2    rho",
                  "1           3  0.450  0.450   0.450   0.450  0.450",
                  "2          12  0.450  0.450   0.450   0.450  0.450",
                  "3           3  0.450  0.450   0.450   0.450  0.312",
                  "",
                  "Proposal widths of each chain:",
                  "chain  mu1  mu2  sigma1  sigma2  rho",
                  "1      0.1  0.2     0.3     0.4  0.5",
                  "2      0.1  0.2     0.3     0.4  0.5",
              }));
    EXPECT_EQ(LinesFrom(lines, "3      0.1", 1),
              std::vector<std::string>{"3      0.1  0.2     0.3  0.0123  0.5"});
    EXPECT_TRUE(LinesFrom(TableLines(Summary()), "Acceptance rates", 1).empty());
}

}  // namespace
}  // namespace Kestrane

namespace Kestrane {
namespace {

// The fixture with exact figures for every row that agree with its draws:
// each quantile one of its MCSE off, the shares as the draws'.
RunSummary WithReference(RunSummary summary)
{
    ExactReference reference;
    reference.draws = 100000;
    for (ExactFigures& f : reference.rows)
        f = {1.5, 0.001, 1.01, 1.5, 1.99, 0.01, 0.004, 0.02, 0, 0};
    reference.rows[5].above = reference.rows[7].above = 0.25;
    reference.rows[5].mcseAbove = reference.rows[7].mcseAbove = 0.0014;
    reference.paired = {1.5, 2.0, -0.5};
    summary.reference = reference;
    return summary;
}

struct ExactVerdictCase {
    const char* name;
    void (*change)(RunSummary&);
    const char* verdict;
};

const ExactVerdictCase kExactVerdicts[] = {
    {"all_agree", [](RunSummary&) {},
     "Verdict: R-hat below 1.01 and bulk and tail ESS above 400 for every parameter; the chain is long "
     "enough "
     "for these figures."},
    // The draws' median 4.5 of its MCSE from the exact one.
    {"rho_median_off", [](RunSummary& s) { s.exact.median = 1.482; },
     "Verdict: R-hat below 1.01 and bulk and tail ESS above 400 for every parameter, but:\n"
     "The draws lie 4 or more SE from the exact posterior in:\n"
     "  rho: median 4.5 SE\n"
     "The chain misses the posterior there: quote the exact figures."},
    // Both 95% limits far off, as at 1 - r = 4e-9 with 200 pairs.
    {"rho_limits_off",
     [](RunSummary& s) {
         s.exact.lower = 0.599;
         s.exact.upper = 2.98;
     },
     "Verdict: R-hat below 1.01 and bulk and tail ESS above 400 for every parameter, but:\n"
     "The draws lie 4 or more SE from the exact posterior in:\n"
     "  rho: 2.5% limit 40.1 SE, 97.5% limit 49.0 SE\n"
     "The chain misses the posterior there: quote the exact figures."},
    {"rho_within_limit", [](RunSummary& s) { s.exact.median = 1.4845; }, nullptr},
    // A derived row falls short by ESS like a parameter.
    {"derived_short", [](RunSummary& s) { s.derived[1].chain.essTail = 120; },
     "Verdict: these fall short of R-hat below 1.01 and bulk and tail ESS above 400:\n"
     "  sigma1/sigma2: tail ESS 120\n"
     "Do not trust its figures to the digits shown."},
    {"derived_rhat", [](RunSummary& s) { s.derived[2].chain.rhat = 1.02; },
     "Verdict: these fall short of R-hat below 1.01 and bulk and tail ESS above 400:\n"
     "  d_z: R-hat 1.020\n"
     "Do not trust its figures to the digits shown."},
    // Every draw of mu1 - mu2 on one side, the exact posterior not: as
    // with y = -x, where 1.0000 is printed and about 0.59 is right.
    {"share_off_exact",
     [](RunSummary& s) {
         s.differenceSign = {1, std::nan(""), 0, std::nan("")};
         s.reference->rows[5].above = s.reference->rows[7].above = 0.59;
         s.reference->rows[5].mcseAbove = s.reference->rows[7].mcseAbove = 0.0016;
     },
     "Verdict: R-hat below 1.01 and bulk and tail ESS above 400 for every parameter, but:\n"
     "The draws lie 4 or more SE from the exact posterior in:\n"
     "  mu1-mu2: P(mu1 > mu2) 57.4 SE\n"
     "  d_z: P(d_z > 0) 57.4 SE\n"
     "The chain misses the posterior there: quote the exact figures."},
    // Every draw on one side and so is every exact draw: nothing wrong.
    {"share_confirmed",
     [](RunSummary& s) {
         s.differenceSign = {1, std::nan(""), 0, std::nan("")};
         s.reference->rows[5].above = s.reference->rows[7].above = 1;
         s.reference->rows[5].mcseAbove = s.reference->rows[7].mcseAbove = 0;
     },
     nullptr},
    {"share_unconfirmed",
     [](RunSummary& s) {
         s.reference.reset();
         s.differenceSign = {1, std::nan(""), 0, std::nan("")};
     },
     "Verdict: these fall short of R-hat below 1.01 and bulk and tail ESS above 400:\n"
     "  mu1-mu2: no MCSE of P(mu1 > mu2)\n"
     "  d_z: no MCSE of P(d_z > 0)\n"
     "Do not trust their figures to the digits shown."},
    // A tail the chain misses, as sigma1's 97.5% limit at n = 3.
    {"sigma1_tail_off", [](RunSummary& s) { s.reference->rows[2].q975 = 2.12; },
     "Verdict: R-hat below 1.01 and bulk and tail ESS above 400 for every parameter, but:\n"
     "The draws lie 4 or more SE from the exact posterior in:\n"
     "  sigma1: 97.5% limit 4.2 SE\n"
     "The chain misses the posterior there: quote the exact figures."},
    {"three_pairs", [](RunSummary& s) { s.pairs = 3; },
     "Verdict: R-hat below 1.01 and bulk and tail ESS above 400 for every parameter; the chain is long "
     "enough "
     "for these figures.\n"
     "With 3 pairs these posterior moments do not exist (Inf):\n"
     "  means: mu1, mu2, sigma1, sigma2, mu1-mu2, sigma1/sigma2\n"
     "  standard deviations: mu1, mu2, sigma1, sigma2, mu1-mu2, sigma1/sigma2\n"
     "Quote their medians and 95% limits, not means or SDs."},
    {"four_pairs", [](RunSummary& s) { s.pairs = 4; },
     "Verdict: R-hat below 1.01 and bulk and tail ESS above 400 for every parameter; the chain is long "
     "enough "
     "for these figures.\n"
     "With 4 pairs these posterior moments do not exist (Inf):\n"
     "  standard deviations: mu1, mu2, sigma1, sigma2, mu1-mu2, sigma1/sigma2\n"
     "Quote their medians and 95% limits, not means or SDs."},
    {"five_pairs", [](RunSummary& s) { s.pairs = 5; }, nullptr},
};

class ExactVerdictTable : public ::testing::TestWithParam<ExactVerdictCase> {};

TEST_P(ExactVerdictTable, Says)
{
    const ExactVerdictCase& c = GetParam();
    RunSummary summary = WithReference(testing::Summary());
    c.change(summary);
    EXPECT_EQ(Verdict(summary),
              c.verdict != nullptr ? std::string(c.verdict) : Verdict(WithReference(testing::Summary())));
}

void PrintTo(const ExactVerdictCase& row, std::ostream* os)
{
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactVerdictTable, ::testing::ValuesIn(kExactVerdicts),
                         [](const ::testing::TestParamInfo<ExactVerdictCase>& row) {
                             return std::string(row.param.name);
                         });

// verdict_ok names the rows the verdict names, and nothing else.
TEST(RunSummary, CsvVerdictOkMarksTheRowsTheVerdictNames)
{
    RunSummary summary = WithReference(testing::Summary());
    summary.exact.median = 1.482;
    summary.derived[1].chain.essTail = 120;
    const Csv csv = ReadCsv(summary);
    for (const char* row : {"mu1", "mu2", "sigma1", "sigma2", "mu1-mu2", "d_z"}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(csv.At(row, "verdict_ok"), "1");
    }
    EXPECT_EQ(csv.At("rho", "verdict_ok"), "0");
    EXPECT_EQ(csv.At("sigma1/sigma2", "verdict_ok"), "0");
}

// The exact draws' figures in every row, rho's from the quadrature; the
// chain's quantiles from them in combined standard errors; the paired
// factor in mu1-mu2's row; a mean that does not exist is Inf with no MCSE.
TEST(RunSummary, CsvHoldsTheExactReference)
{
    RunSummary summary = WithReference(testing::Summary());
    summary.pairs = 4;
    Csv csv = ReadCsv(summary);
    EXPECT_EQ(csv.At("sigma1", "exact_mean"), "1.5");
    EXPECT_EQ(csv.At("sigma1", "exact_q97.5"), "1.99");
    EXPECT_EQ(csv.At("sigma1", "exact_mcse_q97.5"), "0.02");
    EXPECT_EQ(csv.At("sigma1", "exact_p_gt_0"), "NA");
    EXPECT_EQ(csv.At("mu1-mu2", "exact_p_gt_0"), "0.25");
    EXPECT_EQ(csv.At("d_z", "exact_mcse_p_gt_0"), "0.0014");
    EXPECT_EQ(csv.At("rho", "exact_q50"), "1.498");
    EXPECT_EQ(csv.At("rho", "exact_mcse_q50"), "NA");
    EXPECT_NEAR(std::stod(csv.At("sigma1", "q97.5_from_exact_in_se")), 0.01 / std::sqrt(0.0008), 1e-12);
    EXPECT_NEAR(std::stod(csv.At("rho", "q50_from_exact_in_se")), 0.5, 1e-9);
    EXPECT_EQ(csv.At("mu1", "exact_draws"), "100000");
    EXPECT_EQ(csv.At("mu1-mu2", "paired_log_bf10"), "1.5");
    EXPECT_EQ(csv.At("mu1-mu2", "paired_log_bf_minus0"), "-0.5");
    EXPECT_EQ(csv.At("d_z", "paired_log_bf10"), "NA");
    EXPECT_EQ(csv.At("mu1-mu2", "effect_prior_scale"), "0.7071067811865476");
    // Four pairs: the means exist, the SDs do not.
    EXPECT_EQ(csv.At("sigma1", "mean"), "1.5");
    EXPECT_EQ(csv.At("sigma1", "sd"), "Inf");
    EXPECT_EQ(csv.At("d_z", "sd"), "0.25");

    summary.pairs = 3;
    csv = ReadCsv(summary);
    for (const char* row : {"mu1", "mu2", "sigma1", "sigma2", "mu1-mu2", "sigma1/sigma2"}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(csv.At(row, "mean"), "Inf");
        EXPECT_EQ(csv.At(row, "sd"), "Inf");
        EXPECT_EQ(csv.At(row, "mcse_mean"), "NA");
        EXPECT_EQ(csv.At(row, "exact_mean"), "Inf");
        EXPECT_EQ(csv.At(row, "exact_mcse_mean"), "NA");
    }
    for (const char* row : {"rho", "d_z"}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(csv.At(row, "mean"), "1.5");
        EXPECT_EQ(csv.At(row, "mcse_mean"), "0.003");
    }
}

// The terminal shows Inf for a moment that does not exist, and the exact
// block and the paired factor where the reference exists.
TEST(RunSummary, TableShowsTheExactReference)
{
    RunSummary summary = WithReference(testing::Summary());
    summary.pairs = 3;
    const std::vector<std::string> lines = TableLines(summary);
    EXPECT_EQ(LinesFrom(lines, "sigma1 ", 1),
              std::vector<std::string>{"sigma1 (height)                    Inf    Inf  1.000  1.250  "
                                       "1.500  1.750  2.000     0.950     1.900"});
    EXPECT_EQ(LinesFrom(lines, "Exact posterior from", 3),
              (std::vector<std::string>{
                  "Exact posterior from 100000 independent draws, and the chain's distance "
                  "from it in SE:",
                  "                                  mean   2.5%    50%  97.5%  z_2.5%  z_50%  "
                  "z_97.5%",
                  "mu1 (height)                       Inf  1.010  1.500  1.990    -0.7    0.0  "
                  "    0.4"}));
    EXPECT_EQ(
        LinesFrom(lines, "Paired Bayes", 1),
        std::vector<std::string>{"Paired Bayes factor of mu1 ≠ mu2 (paired t model, Cauchy prior of scale "
                                 "0.707 on d_z): 4.48 (ln 1.50); mu1 > mu2: 7.39, mu1 < mu2: 0.607."});
}

}  // namespace
}  // namespace Kestrane
