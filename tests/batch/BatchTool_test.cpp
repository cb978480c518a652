#include "batch/BatchTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "batch/BatchOptions.h"
#include "diagnostics/ChainDiagnostics.h"
#include "tests/batch/BatchRun.h"
#include "tests/support/TempDir.h"
#include "text/Cp932.h"

namespace Kestrane {
namespace {

using testing::ReadBytes;
using testing::TempDir;

const std::string kExample = KESTRANE_EXAMPLE;

using testing::Batch;
using testing::Outcome;

std::vector<std::string> Lines(const std::string& cp932)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = cp932.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(cp932.substr(start, end - start));
    EXPECT_EQ(start, cp932.size()) << "the report must end with CR LF";
    return lines;
}

class BatchTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(BatchTest, ProgramWritesTheSameBytesOnEveryRun)
{
    const std::string a = dir.File("a.txt"), b = dir.File("b.txt");
    for (const auto& report : {a, b}) {
        const std::string command =
            std::string(KESTRANE_BATCH_EXE) + " '" + kExample + "' '" + report + "' > /dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }
    const std::string bytes = ReadBytes(a);
    EXPECT_EQ(bytes, ReadBytes(b));
    ASSERT_GT(bytes.size(), 3u);
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);

    const auto lines = Lines(bytes);
    ASSERT_GT(lines.size(), 50u);
    EXPECT_EQ(lines[0], "Data file..." + kExample);
    EXPECT_EQ(lines[3], "Number of data = 40");
    EXPECT_EQ(lines[lines.size() - 3], "");
    EXPECT_EQ(lines[lines.size() - 2].rfind("k_w(mu1) = ", 0), 0u);
    EXPECT_EQ(lines[lines.size() - 1].rfind("Mod(mu1) = ", 0), 0u);
}

// A report named with control characters is named escaped, as every
// message names a file, so the line never moves the terminal's cursor.
TEST_F(BatchTest, SavedLineEscapesTheReportsName)
{
    const std::string report = dir.File("r\x1b[2J\a.txt");
    const Outcome o = Batch({kExample, report});
    ASSERT_EQ(o.status, kBatchDone) << o.err;
    EXPECT_EQ(o.out, dir.File("r\\x1b[2J\\x07.txt") + " was saved.\n");
    EXPECT_FALSE(ReadBytes(report).empty());
}

TEST_F(BatchTest, DensityListAppendsBlocksInOrder)
{
    const std::string plain = dir.File("plain.txt"), more = dir.File("more.txt");
    ASSERT_EQ(Batch({kExample, plain}).status, kBatchDone);
    const Outcome o = Batch({"--density", "rho,mu2,rho", kExample, more});
    ASSERT_EQ(o.status, kBatchDone) << o.err;
    EXPECT_EQ(o.out, more + " was saved.\n");

    const auto base = Lines(ReadBytes(plain));
    const auto lines = Lines(ReadBytes(more));
    ASSERT_EQ(lines.size(), base.size() + 9);
    EXPECT_TRUE(std::equal(base.begin(), base.end(), lines.begin()));
    const char* labels[] = {"k_w(rho) = ", "k_w(mu2) = ", "k_w(rho) = "};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(lines[base.size() + 3 * k], "");
        EXPECT_EQ(lines[base.size() + 3 * k + 1].rfind(labels[k], 0), 0u);
    }
    EXPECT_EQ(lines[base.size() + 1], lines[base.size() + 7]);
}

// The example settles in its fourth tuning stage: with the limit at three
// the run says so, exits 4 and leaves the report closed with the three stage
// blocks the whole run begins with, and no main run.
TEST_F(BatchTest, StageLimitExitsWithFourAndKeepsTheStageBlocks)
{
    const std::string whole = dir.File("whole.txt"), report = dir.File("r.txt");
    ASSERT_EQ(Batch({kExample, whole}).status, kBatchDone);
    std::ostringstream out, err;
    EXPECT_EQ(RunBatch({kExample, report}, out, err, {}, 3), kBatchStageLimit);
    EXPECT_EQ(err.str(), "The analysis was stopped after 3 tuning stages: the proposal widths did not "
                         "settle. The report holds the stage blocks written so far.\n");
    EXPECT_EQ(out.str(), "");

    const std::string bytes = ReadBytes(report);
    const std::string base = ReadBytes(whole);
    std::size_t end = 0;
    for (int stage = 0; stage < 3; ++stage)
        end = base.find("\r\n", base.find("n_param = ", end)) + 2;
    EXPECT_EQ(bytes, base.substr(0, end));
    // Closed: a second writer may take the file.
    EXPECT_EQ(Batch({kExample, report}).status, kBatchDone);
}

TEST_F(BatchTest, DrawsFileHoldsTheMainChainInOrder)
{
    const std::string report = dir.File("r.txt"), draws = dir.File("draws.csv");
    ASSERT_EQ(Batch({"--draws=" + draws, kExample, report}).status, kBatchDone);
    std::istringstream csv(ReadBytes(draws));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "mu1,mu2,sigma1,sigma2,rho");
    int rows = 0;
    double sum = 0;
    bool sorted = true;
    double previous = -1e300;
    while (std::getline(csv, line)) {
        ++rows;
        const double mu1 = std::strtod(line.c_str(), nullptr);
        sorted = sorted && mu1 >= previous;
        previous = mu1;
        sum += mu1;
    }
    EXPECT_EQ(rows, 100000);
    EXPECT_FALSE(sorted) << "chain order, not sorted";
    // The chain read back gives the report's posterior mean of mu1.
    const std::string bytes = ReadBytes(report);
    char expected[64];
    std::snprintf(expected, sizeof expected, "mean1(sample) = %.5f", sum / 100000.0);
    EXPECT_NE(bytes.find(expected), std::string::npos) << expected;
}

// The names on the buttons and in the CSV headers work as well as the
// report's short ones.
TEST_F(BatchTest, DensityTakesTheLongNames)
{
    const std::string shortNames = dir.File("short.txt"), longNames = dir.File("long.txt");
    ASSERT_EQ(Batch({"--density", "sgm1,sgm2,rho", kExample, shortNames}).status, kBatchDone);
    const Outcome o = Batch({"--density=sigma1,sigma2,rho", kExample, longNames});
    ASSERT_EQ(o.status, kBatchDone) << o.err;
    EXPECT_EQ(ReadBytes(longNames), ReadBytes(shortNames));
}

std::vector<std::vector<std::string>> CsvRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream fieldsIn(line);
        for (std::string field; std::getline(fieldsIn, field, ',');)
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

// The summary is added around the analysis: the report and the draws stay
// byte for byte as without it.
TEST_F(BatchTest, SummaryLeavesReportAndDrawsAsTheyAre)
{
    const std::string plain = dir.File("plain.txt"), plainDraws = dir.File("plain.csv");
    const std::string report = dir.File("r.txt"), draws = dir.File("d.csv"), summary = dir.File("s.csv");
    ASSERT_EQ(Batch({"--draws", plainDraws, kExample, plain}).status, kBatchDone);
    const Outcome o = Batch({"--summary", summary, "--draws", draws, kExample, report});
    ASSERT_EQ(o.status, kBatchDone) << o.err;
    EXPECT_EQ(o.out, report + " was saved.\n");
    EXPECT_EQ(ReadBytes(report), ReadBytes(plain));
    EXPECT_EQ(ReadBytes(draws), ReadBytes(plainDraws));

    const auto rows = CsvRows(ReadBytes(summary));
    ASSERT_EQ(rows.size(), 9u);
    const std::vector<std::string>& header = rows[0];
    const auto column = [&header](const std::string& name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    ASSERT_EQ(header.front(), "parameter");
    const char* names[] = {"mu1", "mu2", "sigma1", "sigma2", "rho"};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        const std::vector<std::string>& row = rows[i + 1];
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(row[0], names[i]);
        EXPECT_EQ(row[column("generator")], "MRG32k3a");
        EXPECT_EQ(row[column("main_iterations")], "100000");
        EXPECT_EQ(row[column("tuning_stream_first")], "0");
        EXPECT_EQ(row[column("tuning_stream_last")],
                  std::to_string(std::stoi(row[column("tuning_stages")]) - 1));
        EXPECT_EQ(row[column("data_file")], kExample);
        EXPECT_EQ(row[column("rows_left_out")], "0");
        EXPECT_EQ(row[column("left_out_lines")], "[]");
        EXPECT_EQ(row[column("main_stream")], row[column("tuning_stages")]);
        // The 100000 draws of the example carry thousands of independent ones.
        EXPECT_GT(std::stod(row[column("ess_bulk")]), 1000);
        EXPECT_LT(std::stod(row[column("ess_bulk")]), 100000);
        EXPECT_LT(std::stod(row[column("rhat")]), 1.01);
        EXPECT_LE(std::stod(row[column("hpd95_lower")]), std::stod(row[column("q50")]));
    }
    // The report's interval line of mu1 gives the same limits to five decimals.
    char interval[96];
    std::snprintf(interval, sizeof interval, "[%.5f, %.5f]", std::stod(rows[1][column("q2.5")]),
                  std::stod(rows[1][column("q97.5")]));
    EXPECT_NE(ReadBytes(report).find(interval), std::string::npos) << interval;
}

// d_z's figures are those of the draws file's mu1, mu2, sigma1, sigma2 and
// rho taken draw by draw; the exact draws file holds the draws the summary's
// exact figures come from, the same in every run.
TEST_F(BatchTest, SummaryDerivesDzAndWritesTheExactDraws)
{
    const std::string report = dir.File("r.txt"), draws = dir.File("d.csv"), summary = dir.File("s.csv"),
                      exact = dir.File("e.csv"), again = dir.File("e2.csv");
    const Outcome o = Batch({"--summary", summary, "--draws", draws, "--exact-draws", exact, "--exact-count",
                             "5000", kExample, report});
    ASSERT_EQ(o.status, kBatchDone) << o.err;
    ASSERT_EQ(Batch({"--exact-draws", again, "--exact-count", "5000", kExample, dir.File("r2.txt")}).status,
              kBatchDone);
    EXPECT_EQ(ReadBytes(again), ReadBytes(exact));

    const auto rows = CsvRows(ReadBytes(summary));
    const std::vector<std::string>& header = rows[0];
    const auto column = [&header](const std::string& name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const auto rowNamed = [&rows](const std::string& name) {
        return *std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.front() == name; });
    };
    // One figure of a row, compared in its shortest round-trip text.
    const auto same = [](double v, const std::string& field) {
        char text[32];
        const auto r = std::to_chars(text, text + sizeof text, v);
        EXPECT_EQ(std::string(text, r.ptr), field);
    };
    const auto fromFile = [](const std::string& bytes) {
        std::array<std::vector<double>, 5> d;
        std::istringstream in(bytes);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string field;
            for (std::vector<double>& v : d) {
                std::getline(fields, field, ',');
                v.push_back(std::stod(field));
            }
        }
        return d;
    };
    const auto d = fromFile(ReadBytes(draws));
    std::vector<double> dz(d[0].size());
    for (std::size_t i = 0; i < dz.size(); ++i)
        dz[i] = (d[0][i] - d[1][i]) /
                std::sqrt(d[2][i] * d[2][i] + d[3][i] * d[3][i] - 2 * d[4][i] * d[2][i] * d[3][i]);
    const ChainSummary s = SummariseChain(dz);
    const std::vector<std::string> row = rowNamed("d_z");
    same(s.mean, row[column("mean")]);
    same(s.q50, row[column("q50")]);
    same(s.q975, row[column("q97.5")]);
    same(s.essBulk, row[column("ess_bulk")]);
    same(s.mcseMedian, row[column("mcse_median")]);
    EXPECT_EQ(row[column("p_gt_0")], rowNamed("mu1-mu2")[column("p_gt_0")]);

    const auto e = fromFile(ReadBytes(exact));
    ASSERT_EQ(e[0].size(), 5000u);
    std::vector<double> sigma1 = e[2];
    std::sort(sigma1.begin(), sigma1.end());
    same(sigma1[static_cast<std::size_t>(5000 * 0.5)], rowNamed("sigma1")[column("exact_q50")]);
    EXPECT_EQ(rowNamed("sigma1")[column("exact_draws")], "5000");
}

// Standard output that is not a terminal gets the CSV alone; the saved line
// moves to the error stream.
TEST_F(BatchTest, SummaryOnStandardOutput)
{
    const std::string report = dir.File("r.txt"), summary = dir.File("s.csv");
    ASSERT_EQ(Batch({"--summary", summary, kExample, dir.File("other.txt")}).status, kBatchDone);
    const Outcome o = Batch({"--summary", "-", kExample, report});
    ASSERT_EQ(o.status, kBatchDone) << o.err;
    EXPECT_EQ(o.out, ReadBytes(summary));
    EXPECT_NE(o.err.find(report + " was saved."), std::string::npos);
}

// --chains 1 is the run without the option, every output byte for byte.
TEST_F(BatchTest, OneChainIsTheRunWithoutTheOption)
{
    const std::string report = dir.File("r.txt"), draws = dir.File("d.csv"), summary = dir.File("s.csv");
    const std::string one = dir.File("r1.txt"), oneDraws = dir.File("d1.csv"),
                      oneSummary = dir.File("s1.csv");
    ASSERT_EQ(Batch({"--summary", summary, "--draws", draws, kExample, report}).status, kBatchDone);
    const Outcome o = Batch({"--chains", "1", "--summary", oneSummary, "--draws", oneDraws, kExample, one});
    ASSERT_EQ(o.status, kBatchDone) << o.err;
    EXPECT_EQ(ReadBytes(one), ReadBytes(report));
    EXPECT_EQ(ReadBytes(oneDraws), ReadBytes(draws));
    EXPECT_EQ(ReadBytes(oneSummary), ReadBytes(summary));
}

TEST(BatchOptions, RhoPriorTakesUniformOrAPositiveWidth)
{
    const struct {
        const char* value;
        double width;
    } cases[] = {{"uniform", 1}, {"beta:1", 1},       {"beta:0.5", 0.5}, {"beta:1/3", 1.0 / 3},
                 {"beta:2", 2},  {"beta:1e-3", 1e-3}, {"beta:3/2", 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto o = ParseBatchArgs({"--rho-prior", c.value, "a", "b"});
        ASSERT_TRUE(o);
        EXPECT_EQ(o.value().rhoPrior.width, c.width);
        EXPECT_TRUE(o.value().rhoPrior.given);
    }
    const auto none = ParseBatchArgs({"a", "b"});
    ASSERT_TRUE(none);
    EXPECT_EQ(none.value().rhoPrior.width, 1);
    EXPECT_FALSE(none.value().rhoPrior.given);
}

// beta:1 is the uniform prior: every output byte for byte the run's
// without the option, the summary's prior columns included.
TEST_F(BatchTest, UnitWidthPriorIsTheRunWithoutTheOption)
{
    const std::string report = dir.File("r.txt"), draws = dir.File("d.csv"), summary = dir.File("s.csv");
    const std::string one = dir.File("r1.txt"), oneDraws = dir.File("d1.csv"),
                      oneSummary = dir.File("s1.csv");
    ASSERT_EQ(Batch({"--summary", summary, "--draws", draws, kExample, report}).status, kBatchDone);
    const Outcome o =
        Batch({"--rho-prior", "beta:1", "--summary", oneSummary, "--draws", oneDraws, kExample, one});
    ASSERT_EQ(o.status, kBatchDone) << o.err;
    EXPECT_EQ(ReadBytes(one), ReadBytes(report));
    EXPECT_EQ(ReadBytes(oneDraws), ReadBytes(draws));
    EXPECT_EQ(ReadBytes(oneSummary), ReadBytes(summary));
}

// Under a narrow prior the chain's rho follows the exact posterior under the
// same prior: its median within 4 MCSE of the exact one, both pulled
// towards zero from the uniform prior's; the report keeps its layout.
TEST_F(BatchTest, ChainAndExactPosteriorTakeThePrior)
{
    const std::string uniform = dir.File("u.csv"), narrow = dir.File("n.csv");
    ASSERT_EQ(Batch({"--summary", uniform, kExample, dir.File("u.txt")}).status, kBatchDone);
    const Outcome o = Batch({"--rho-prior", "beta:1/3", "--summary", narrow, kExample, dir.File("n.txt")});
    ASSERT_EQ(o.status, kBatchDone) << o.err;
    const auto u = CsvRows(ReadBytes(uniform)), b = CsvRows(ReadBytes(narrow));
    const std::vector<std::string>& header = b[0];
    const auto column = [&header](const std::string& name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    ASSERT_LT(column("bf_minus0"), header.size());
    EXPECT_EQ(header[column("bf_minus0") - 1], "log_bf_minus0");
    const std::vector<std::string>& rho = b[5];
    ASSERT_EQ(rho[0], "rho");
    EXPECT_EQ(rho[column("rho_prior")], "beta:0.3333333333333333");
    EXPECT_EQ(std::stod(rho[column("rho_prior_width")]), 1.0 / 3);
    EXPECT_EQ(u[5][column("rho_prior")], "uniform");
    EXPECT_LT(std::fabs(std::stod(rho[column("q50_from_exact_in_mcse")])), 4);
    EXPECT_LT(std::fabs(std::stod(rho[column("exact_q50")])),
              std::fabs(std::stod(u[5][column("exact_q50")])));
    EXPECT_LT(std::fabs(std::stod(rho[column("q50")])), std::fabs(std::stod(u[5][column("q50")])));
    // BF+0 and BF-0 are BF10 times twice the exact shares.
    const double logBf = std::stod(rho[column("log_bf10")]);
    const double logAbove = std::stod(rho[column("exact_log_p_gt_0")]);
    EXPECT_NEAR(std::stod(rho[column("log_bf_plus0")]), logBf + std::log(2.0) + logAbove, 1e-12);
    EXPECT_NEAR(std::exp(logAbove), std::stod(rho[column("exact_p_gt_0")]), 1e-15);
    // The other rows carry the prior and leave its figures out.
    EXPECT_EQ(b[1][column("rho_prior")], "beta:0.3333333333333333");
    EXPECT_EQ(b[1][column("log_bf_plus0")], "NA");
}

// Four chains: the report and its density blocks are the one chain's byte
// for byte; the draws file leads with chain and iteration, chain 1's draws
// being the one-chain file's, the other chains' their own.
TEST_F(BatchTest, FourChainsKeepTheReportAndLeadTheDrawsWithTheChain)
{
    const std::string one = dir.File("one.txt"), oneDraws = dir.File("one.csv");
    const std::string four = dir.File("four.txt"), fourDraws = dir.File("four.csv");
    ASSERT_EQ(Batch({"--density", "rho,sigma2", "--draws", oneDraws, kExample, one}).status, kBatchDone);
    const Outcome o = Batch({"--chains=4", "--density", "rho,sigma2", "--draws", fourDraws, kExample, four});
    ASSERT_EQ(o.status, kBatchDone) << o.err;
    EXPECT_EQ(o.out, four + " was saved.\n");
    EXPECT_EQ(ReadBytes(four), ReadBytes(one));

    std::istringstream first(ReadBytes(oneDraws)), all(ReadBytes(fourDraws));
    std::string line, expected;
    std::getline(first, expected);
    std::getline(all, line);
    EXPECT_EQ(expected, "mu1,mu2,sigma1,sigma2,rho");
    EXPECT_EQ(line, "chain,iteration,mu1,mu2,sigma1,sigma2,rho");
    std::vector<std::string> starts(5);
    for (int chain = 1; chain <= 4; ++chain) {
        SCOPED_TRACE(chain);
        for (int i = 1; i <= 100000; ++i) {
            ASSERT_TRUE(std::getline(all, line));
            const std::string lead = std::to_string(chain) + "," + std::to_string(i) + ",";
            ASSERT_EQ(line.rfind(lead, 0), 0u) << line;
            if (i == 1)
                starts[static_cast<std::size_t>(chain)] = line.substr(lead.size());
            if (chain == 1) {
                ASSERT_TRUE(std::getline(first, expected));
                ASSERT_EQ(line.substr(lead.size()), expected);
            }
        }
    }
    EXPECT_FALSE(std::getline(all, line));
    EXPECT_FALSE(std::getline(first, expected));
    // Chains from dispersed starts on streams of their own draw apart.
    for (std::size_t a = 1; a <= 4; ++a)
        for (std::size_t b = a + 1; b <= 4; ++b)
            EXPECT_NE(starts[a], starts[b]);
}

// The summary of four chains pools their draws: its mean of mu1 is the mean
// of all 400000 draws of the draws file, their ESS several times one
// chain's; the settings of before are chain 1's, each chain's tuning in
// lists.
TEST_F(BatchTest, SummaryOfFourChainsPoolsTheirDraws)
{
    const std::string oneSummary = dir.File("s1.csv"), summary = dir.File("s4.csv"),
                      draws = dir.File("d.csv");
    ASSERT_EQ(Batch({"--summary", oneSummary, kExample, dir.File("r1.txt")}).status, kBatchDone);
    const Outcome o =
        Batch({"--chains", "4", "--summary", summary, "--draws", draws, kExample, dir.File("r.txt")});
    ASSERT_EQ(o.status, kBatchDone) << o.err;

    const auto one = CsvRows(ReadBytes(oneSummary)), rows = CsvRows(ReadBytes(summary));
    ASSERT_EQ(rows.size(), 9u);
    const std::vector<std::string>& header = rows[0];
    const auto column = [&header](const std::string& name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    double sum = 0;
    int count = 0;
    std::istringstream in(ReadBytes(draws));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        sum += std::strtod(line.c_str() + line.find(',', line.find(',') + 1) + 1, nullptr);
        ++count;
    }
    EXPECT_EQ(count, 400000);
    EXPECT_NEAR(std::stod(rows[1][column("mean")]), sum / count, 1e-9);
    for (std::size_t i = 1; i < 8; ++i) {
        SCOPED_TRACE(rows[i][0]);
        ASSERT_EQ(rows[i].size(), header.size());
        EXPECT_EQ(rows[i][0], one[i][0]);
        EXPECT_GT(std::stod(rows[i][column("ess_bulk")]), 3 * std::stod(one[i][column("ess_bulk")]));
        EXPECT_LT(std::stod(rows[i][column("rhat")]), 1.01);
        EXPECT_EQ(rows[i][column("chains")], "4");
        EXPECT_EQ(rows[i][column("tuning_stages")], one[i][column("tuning_stages")]);
        EXPECT_EQ(
            rows[i][column("chain_tuning_stages")].rfind("[" + one[i][column("tuning_stages")] + ";", 0), 0u);
        const int chain = std::stoi(rows[i][column("most_disagreeing_chain")]);
        EXPECT_GE(chain, 1);
        EXPECT_LE(chain, 4);
        EXPECT_LT(std::fabs(std::stod(rows[i][column("disagreement_z")])), 4);
        EXPECT_EQ(one[i][column("most_disagreeing_chain")], "NA");
    }
    // The report's chain's acceptance rate leads each parameter's list.
    for (std::size_t i = 1; i <= 5; ++i)
        EXPECT_EQ(rows[i][column("chain_acceptance")].rfind("[" + rows[i][column("acceptance")] + ";", 0),
                  0u);
}

// The example's chain 11 needs six tuning stages where chain 1 needs four:
// with the limit at five the report is written whole, and the run says
// which chain did not settle, exits 4 and writes neither draws nor summary.
TEST_F(BatchTest, AnotherChainAtTheStageLimitExitsWithFour)
{
    const std::string whole = dir.File("whole.txt"), report = dir.File("r.txt");
    const std::string draws = dir.File("d.csv"), summary = dir.File("s.csv");
    ASSERT_EQ(Batch({"--density", "rho", kExample, whole}).status, kBatchDone);
    std::ostringstream out, err;
    EXPECT_EQ(RunBatch({"--chains", "11", "--density", "rho", "--draws", draws, "--summary", summary,
                        kExample, report},
                       out, err, {}, 5),
              kBatchStageLimit);
    EXPECT_EQ(err.str(),
              "Chain 11 was stopped after 5 tuning stages: its proposal widths did not settle. The "
              "report, from chain 1 alone, is complete; nothing else was written.\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(ReadBytes(report), ReadBytes(whole));
    EXPECT_FALSE(std::filesystem::exists(draws));
    EXPECT_FALSE(std::filesystem::exists(summary));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2) << "no temporary left";
}

TEST_F(BatchTest, RefusedFileWritesNothingAndKeepsAnExistingReport)
{
    const std::string old = Utf8ToCp932("前回のレポート\r\n");
    const struct {
        const char* name;
        std::string data;
        const char* message;
    } cases[] = {
        {"no end marker", "/\r\n1 2\r\n3 5\r\n", "no end marker"},
        {"one field", "/\r\n1 2\r\n3\r\n4 9\r\n/\r\n", "line 3: the line holds only one field"},
        {"collinear", "/\r\n1 2\r\n2 4\r\n3 6\r\n/\r\n", "perfectly correlated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = dir.Write("data.txt", c.data);
        const std::string existing = dir.Write("existing.txt", old);
        const std::string fresh = dir.File("fresh.txt");
        for (const auto& report : {existing, fresh}) {
            const Outcome o = Batch({data, report});
            EXPECT_EQ(o.status, kBatchRefused);
            EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
            EXPECT_NE(o.err.find(data), std::string::npos) << o.err;
            EXPECT_TRUE(o.out.empty());
        }
        EXPECT_EQ(ReadBytes(existing), old);
        EXPECT_FALSE(std::filesystem::exists(fresh));
    }
}

// Under a full-stop locale, decimal commas cut each number in two, as they
// always did: the report is that of the pairs so read, byte for byte, and
// standard error says how the lines were read and which locale reads the
// commas as decimal separators.
TEST_F(BatchTest, DecimalCommasAreReadAsBeforeWithANoticeOnStandardError)
{
    const std::string commas =
        dir.Write("commas.txt", "title\r\n/\r\n160,7 66,8\r\n180,3\t60,2\r\n169,7 65,6\r\n157,2 "
                                "52,1\r\n/\r\n");
    const std::string plain =
        dir.Write("plain.txt", "title\r\n/\r\n160 7\r\n180 3\r\n169 7\r\n157 2\r\n/\r\n");
    const Outcome o = Batch({commas, dir.File("commas-report.txt")});
    ASSERT_EQ(o.status, kBatchDone) << o.err;
    EXPECT_EQ(o.err,
              "The data file \"" + commas +
                  "\": every data line looks like two numbers with decimal commas, such as \"160,7\" and "
                  "\"66,8\" on line 3, but the decimal separator of the locale in force (C) is the full "
                  "stop, so the comma separates fields and line 3 is read as x = 160, y = 7. If the "
                  "commas are decimal separators, run under a locale that has them, such as "
                  "LC_NUMERIC=de_DE.UTF-8 with LC_ALL unset.\n");
    const Outcome p = Batch({plain, dir.File("plain-report.txt")});
    ASSERT_EQ(p.status, kBatchDone) << p.err;
    EXPECT_EQ(p.err, "");
    const auto afterHeader = [](const std::string& report) { return report.substr(report.find("\r\n")); };
    const std::string report = ReadBytes(dir.File("commas-report.txt"));
    EXPECT_EQ(afterHeader(report), afterHeader(ReadBytes(dir.File("plain-report.txt"))));
    EXPECT_NE(report.find("\r\nNumber of data = 4\r\n"), std::string::npos);
}

// The fields of each line of a CSV file without quoted fields.
std::vector<std::vector<std::string>> CsvCells(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        rows.emplace_back();
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            rows.back().push_back(cell);
    }
    return rows;
}

// 60 pairs in eighths around 2^20 and 3 * 2^20, with spreads near 1.5 and
// 1.8: the raw sums would round by some 1e-4 of the spread, so the chains
// work from the pairs less (1048576, 3145728). Their twin, shifted by hand,
// holds the exact differences. Both run two chains: the twin's draws and
// summary are those of the shifted data, sigma1, sigma2 and rho the same
// text, mu1 and mu2 moved by the shift, and standard error says which shift
// was used.
TEST_F(BatchTest, ShiftedDataGiveTheFiguresOfTheirTwin)
{
    std::string data = "pairs\r\n/\r\n", twin = data;
    char line[80];
    for (int i = 0; i < 60; ++i) {
        const int a = (i * 37) % 41 - 20, b = a + (i * 53) % 29 - 14;
        std::snprintf(line, sizeof line, "%.3f %.3f\r\n", 1048576 + a / 8.0, 3145728 + b / 8.0);
        data += line;
        std::snprintf(line, sizeof line, "%.3f %.3f\r\n", a / 8.0, b / 8.0);
        twin += line;
    }
    const std::string shifted = dir.Write("shifted.txt", data + "/\r\n");
    const std::string hand = dir.Write("twin.txt", twin + "/\r\n");
    const Outcome o = Batch({"--chains", "2", "--draws", dir.File("shifted.csv"), "--summary",
                             dir.File("shifted-summary.csv"), shifted, dir.File("shifted-report.txt")});
    ASSERT_EQ(o.status, kBatchDone) << o.err;
    EXPECT_EQ(o.err, "The data file \"" + shifted +
                         "\": the values are large compared with their spread, so the sums the likelihood "
                         "is computed from would lose the spread. The chains work from each value of the "
                         "first variable less 1048576 and of the second less 3145728, and add 1048576 back "
                         "to every draw of mu1 and 3145728 to every draw of mu2; the report lists the data "
                         "as read.\n");
    const Outcome t = Batch({"--chains", "2", "--draws", dir.File("twin.csv"), "--summary",
                             dir.File("twin-summary.csv"), hand, dir.File("twin-report.txt")});
    ASSERT_EQ(t.status, kBatchDone) << t.err;
    EXPECT_EQ(t.err, "");

    const double shift[2] = {1048576, 3145728};
    const auto draws = CsvCells(ReadBytes(dir.File("shifted.csv")));
    const auto twinDraws = CsvCells(ReadBytes(dir.File("twin.csv")));
    ASSERT_EQ(draws.size(), 2u * 100000u + 1u);
    ASSERT_EQ(draws.size(), twinDraws.size());
    for (std::size_t i = 1; i < draws.size(); ++i) {
        ASSERT_EQ(draws[i].size(), 7u);
        // chain, iteration, sigma1, sigma2, rho as text; mu1 and mu2 as numbers
        for (std::size_t k : {0u, 1u, 4u, 5u, 6u})
            ASSERT_EQ(draws[i][k], twinDraws[i][k]) << "row " << i;
        for (std::size_t k : {2u, 3u})
            ASSERT_EQ(std::stod(draws[i][k]), std::stod(twinDraws[i][k]) + shift[k - 2]) << "row " << i;
    }

    const auto summary = CsvCells(ReadBytes(dir.File("shifted-summary.csv")));
    const auto twinSummary = CsvCells(ReadBytes(dir.File("twin-summary.csv")));
    ASSERT_EQ(summary.size(), 9u);
    ASSERT_EQ(summary[0].size(), twinSummary[0].size());
    const auto at = std::find(summary[0].begin(), summary[0].end(), "shift_x") - summary[0].begin();
    ASSERT_LT(at + 1, static_cast<std::ptrdiff_t>(summary[0].size()));
    EXPECT_EQ(summary[0][static_cast<std::size_t>(at) + 1], "shift_y");
    const auto shiftCells = [at](const std::vector<std::string>& row) {
        return std::vector<std::string>(row.begin() + at, row.begin() + at + 2);
    };
    for (std::size_t r = 1; r < summary.size(); ++r) {
        SCOPED_TRACE(summary[r][0]);
        EXPECT_EQ(shiftCells(summary[r]), (std::vector<std::string>{"1048576", "3145728"}));
        EXPECT_EQ(shiftCells(twinSummary[r]), (std::vector<std::string>{"0", "0"}));
    }
    // sigma1, sigma2 and rho: every figure up to the settings the same text
    for (std::size_t r = 3; r <= 5; ++r)
        EXPECT_EQ(std::vector<std::string>(summary[r].begin(), summary[r].begin() + 19),
                  std::vector<std::string>(twinSummary[r].begin(), twinSummary[r].begin() + 19));
    // mu1 and mu2: the posterior mean and median moved by the shift
    for (std::size_t r = 1; r <= 2; ++r)
        for (std::size_t k : {1u, 5u})
            EXPECT_NEAR(std::stod(summary[r][k]), std::stod(twinSummary[r][k]) + shift[r - 1], 1e-9);
}

TEST_F(BatchTest, ReportOverTheDataFileIsRefused)
{
    const std::string data = dir.Write("data.txt", ReadBytes(kExample));
    const Outcome o = Batch({data, dir.Path().string() + "/./data.txt"});
    EXPECT_EQ(o.status, kBatchRefused);
    EXPECT_NE(o.err.find("is the data file itself"), std::string::npos);
    EXPECT_EQ(ReadBytes(data), ReadBytes(kExample));
}

TEST_F(BatchTest, BadUsageExitsWithTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"only-data.txt"},
        {"a", "b", "c"},
        {"--colour", "a", "b"},
        {"--help=yes"},
        {"--density", "sigma3", "a", "b"},
        {"--density", "mu1,,rho", "a", "b"},
        {"a", "b", "--density"},
        {"a", "b", "--draws"},
        {"a", "b", "--summary"},
        {"--size", "640x480", "a", "b"},
        {"--plots", "p", "--size", "640", "a", "b"},
        {"--plots", "p", "--size", "0x480", "a", "b"},
        {"--plots", "p", "--size", "640x99", "a", "b"},
        {"--plots", "p", "--size", "640x480px", "a", "b"},
        {"--plots", "p", "--size", "40000x480", "a", "b"},
        // One column, three, or an empty name cannot be x and y.
        {"--columns", "2", "a.csv", "b"},
        {"--columns=2,3,4", "a.csv", "b"},
        {"--columns", "height,", "a.csv", "b"},
        {"--columns", ",weight", "a.csv", "b"},
        // In-process without a picture writer.
        {"--plots", "p", "a", "b"},
        // From 1 to 64 chains, in decimal digits.
        {"--chains", "0", "a", "b"},
        {"--chains", "65", "a", "b"},
        {"--chains=-1", "a", "b"},
        {"--chains", "4.5", "a", "b"},
        {"--chains", "four", "a", "b"},
        {"--chains", "", "a", "b"},
        {"--chains", "99999999999999999999", "a", "b"},
        {"a", "b", "--chains"},
        // uniform, or beta: with a width above 0, a number or a fraction.
        {"--rho-prior", "flat", "a", "b"},
        {"--rho-prior", "beta", "a", "b"},
        {"--rho-prior", "beta:", "a", "b"},
        {"--rho-prior", "beta:0", "a", "b"},
        {"--rho-prior", "beta:-1", "a", "b"},
        {"--rho-prior", "beta:inf", "a", "b"},
        {"--rho-prior", "beta:nan", "a", "b"},
        {"--rho-prior", "beta:1/0", "a", "b"},
        {"--rho-prior", "beta:1/", "a", "b"},
        {"--rho-prior", "beta:0.5x", "a", "b"},
        {"--rho-prior", "Uniform", "a", "b"},
        {"a", "b", "--rho-prior"},
        // A figure's size needs a unit, whole pixels, and goes with --plots.
        {"--figure-size", "8.5x6cm", "a", "b"},
        {"--figure-size", "8.5x6", "a", "b"},
        {"--figure-size", "8.5cmx6cm", "a", "b"},
        {"--figure-size", "1004.5x709px", "a", "b"},
        {"--figure-size", "0x6cm", "a", "b"},
        {"--figure-size", "8,5x6cm", "a", "b"},
        {"--dpi", "300", "a", "b"},
        {"--dpi", "71", "a", "b"},
        {"--dpi", "2401", "a", "b"},
        {"--dpi", "300.5", "a", "b"},
    };
    const std::string usage = BatchUsageLine();
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome o = Batch(args);
        EXPECT_EQ(o.status, kBatchUsage);
        // One line of what is wrong, then the usage line; not the whole help.
        ASSERT_EQ(o.err.rfind("kestrane-batch: ", 0), 0u) << o.err;
        const std::size_t problemEnd = o.err.find('\n');
        EXPECT_EQ(o.err.substr(problemEnd + 1), usage);
        EXPECT_EQ(o.out, "");
    }
}

// The figures' size in pixels from every unit, at the resolution given or
// 300; a size beyond any picture refused (10x10cm at 2400 is 89 million
// pixels).
TEST(FigureSizeOf, EveryUnitAtItsResolution)
{
    const struct {
        std::vector<std::string> args;
        int width, height, dpi;
    } cases[] = {
        {{}, 1004, 709, 300},
        {{"--figure-size", "8.5x6cm"}, 1004, 709, 300},
        {{"--figure-size", "8.5x6cm", "--dpi", "600"}, 2008, 1417, 600},
        {{"--figure-size", "3.35x2.36in"}, 1005, 708, 300},
        {{"--figure-size", "1004x709px", "--dpi", "72"}, 1004, 709, 72},
        {{"--figure-size=17.8x12cm", "--dpi=150"}, 1051, 709, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args{"--plots", "p"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"a", "b"});
        const auto parsed = ParseBatchArgs(args);
        ASSERT_TRUE(parsed) << parsed.error();
        const FigureSize size = FigureSizeOf(*parsed);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_EQ(size.dpi, c.dpi);
    }
    for (const char* size : {"300x20cm", "99x99px", "10x10cm"}) {
        SCOPED_TRACE(size);
        const auto parsed =
            ParseBatchArgs({"--plots", "p", "--figure-size", size, "--dpi", "2400", "a", "b"});
        EXPECT_FALSE(parsed);
    }
}

TEST_F(BatchTest, HelpAndUsageLineListEveryOption)
{
    const Outcome help = Batch({"--help"});
    EXPECT_EQ(help.status, kBatchDone);
    const std::string usage = BatchUsageLine();
    ASSERT_EQ(help.out.rfind(usage + "\n", 0), 0u);
    EXPECT_EQ(usage.rfind("usage: kestrane-batch [--format F] [--columns X,Y] [--density LIST]\n", 0), 0u);
    std::size_t options = 0;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        // An option's entry: two blanks, the option and its value, its help.
        if (line.rfind("  --", 0) != 0)
            continue;
        ++options;
        const std::string entry = line.substr(2, line.find("  ", 2) - 2);
        EXPECT_NE(usage.find("[" + entry + "]"), std::string::npos) << entry;
        EXPECT_LT(line.size(), 80u) << line;
    }
    EXPECT_GE(options, 10u);
    EXPECT_NE(usage.find("[--chains N]"), std::string::npos);
    std::istringstream usageLines(usage);
    for (std::string line; std::getline(usageLines, line);)
        EXPECT_LT(line.size(), 80u) << line;

    const Outcome version = Batch({"--version"});
    EXPECT_EQ(version.status, kBatchDone);
    EXPECT_EQ(version.out.rfind("kestrane-batch ", 0), 0u);
    EXPECT_EQ(version.out.back(), '\n');
}

TEST_F(BatchTest, UnwritableReportExitsWithThreeAndSaysWhy)
{
    const struct {
        const char* name;
        std::string report;
        const char* reason;
    } cases[] = {
        {"missing folder", dir.File("no/such/folder/r.txt"), "No such file or directory"},
        {"a folder", dir.Path().string(), "Is a directory"},
        {"full disk", "/dev/full", "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = Batch({kExample, c.report});
        EXPECT_EQ(o.status, kBatchWriteFailed);
        EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
        EXPECT_EQ(o.out.find("was saved"), std::string::npos);
    }
}

// A summary that cannot be written is refused before the run, one whose
// disk fills up after it; either way with status 3.
TEST_F(BatchTest, UnwritableSummaryExitsWithThree)
{
    const struct {
        const char* name;
        std::string summary;
        const char* message;
    } cases[] = {
        {"missing folder", dir.File("no/such/folder/s.csv"), "cannot be written"},
        {"full disk", "/dev/full", "could not be written completely"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = Batch({"--summary", c.summary, kExample, dir.File("r.txt")});
        EXPECT_EQ(o.status, kBatchWriteFailed);
        EXPECT_NE(o.err.find("The summary file \"" + c.summary + "\" " + c.message), std::string::npos)
            << o.err;
        EXPECT_EQ(o.out.find("was saved"), std::string::npos);
    }
}

// Every step that ends the run says why once, as the last words on standard
// error, and ends with its own status; nothing names a report as saved.
TEST_F(BatchTest, EachFailingStepEndsWithItsStatusAndItsMessageLast)
{
    const std::string report = dir.File("r.txt");
    const std::string missing = dir.File("no/such");
    const PlotWriter failingPlots = [](const PlotRequest& request, const Posterior&,
                                       std::span<const ChainRun>) {
        return cmmn::Expected<void, std::string>("The picture \"" + request.folder + "/mu1.png\" failed.");
    };
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool plots;
        int status;
        std::string message;
    } cases[] = {
        {"group range without groups",
         {"--group-range", "1:2", kExample, report},
         false,
         kBatchUsage,
         "kestrane-batch: --group-range applies to groups only (--group, or a folder as DATA)\n" +
             BatchUsageLine()},
        {"text on the data file",
         {"--text", kExample, kExample, report},
         false,
         kBatchRefused,
         "The text file \"" + kExample +
             "\" is the data file, the report, the draws or the summary file; writing the text would "
             "destroy it. Choose another name for the text.\n"},
        {"exact draws on the report",
         {"--exact-draws", report, kExample, report},
         false,
         kBatchRefused,
         "The exact draws file \"" + report +
             "\" is the data file, the report, the draws file, the summary or the text file; writing the "
             "exact draws would destroy it. Choose another name for them.\n"},
        {"text cannot be opened",
         {"--text", missing + "/t.txt", kExample, report},
         false,
         kBatchWriteFailed,
         "The text file \"" + missing + "/t.txt\" cannot be written: No such file or directory.\n"},
        {"exact draws cannot be opened",
         {"--exact-draws", missing + "/e.csv", kExample, report},
         false,
         kBatchWriteFailed,
         "The exact draws file \"" + missing + "/e.csv\" cannot be written: No such file or directory.\n"},
        {"pictures folder cannot be made",
         {"--plots", "/dev/full/p", kExample, report},
         true,
         kBatchWriteFailed,
         "The pictures folder \"/dev/full/p\" cannot be made: Not a directory.\n"},
        {"draws on a full disk",
         {"--draws", "/dev/full", kExample, report},
         false,
         kBatchWriteFailed,
         "The draws file \"/dev/full\" could not be written completely: No space left on device.\n"},
        {"text on a full disk",
         {"--text", "/dev/full", kExample, report},
         false,
         kBatchWriteFailed,
         "The text file \"/dev/full\" could not be written completely: No space left on device.\n"},
        {"exact draws on a full disk",
         {"--exact-draws", "/dev/full", "--exact-count", "1000", kExample, report},
         false,
         kBatchWriteFailed,
         "The exact draws file \"/dev/full\" could not be written completely: No space left on device.\n"},
        {"a picture cannot be written",
         {"--plots", dir.File("p"), kExample, report},
         true,
         kBatchWriteFailed,
         "The picture \"" + dir.File("p") + "/mu1.png\" failed.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out, err;
        const int status = RunBatch(c.args, out, err, c.plots ? failingPlots : PlotWriter());
        EXPECT_EQ(status, c.status);
        const std::string said = err.str();
        ASSERT_GE(said.size(), c.message.size()) << said;
        EXPECT_EQ(said.substr(said.size() - c.message.size()), c.message) << said;
        EXPECT_EQ(said.find(c.message), said.size() - c.message.size()) << "said more than once: " << said;
        EXPECT_EQ(out.str().find("was saved"), std::string::npos);
    }
}

}  // namespace
}  // namespace Kestrane
