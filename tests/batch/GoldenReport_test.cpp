// The whole chain from data file to report, held against reports checked in
// under tests/data (code page 932, CR LF). A change that shifts any number
// of the analysis fails here; change a golden file only on purpose, in a
// commit of its own. The golden files name their data file by its path
// inside the project; the tool writes the absolute path there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include "tests/support/TempDir.h"

namespace Kestrane {
namespace {

using testing::ReadBytes;
using testing::TempDir;

struct GoldenCase {
    const char* name;
    const char* data;     // file name in tests/data
    const char* options;  // extra options of the batch tool
    const char* locale;   // LC_ALL of the run
};

void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.data << " " << c.options << " under " << c.locale;
}

const GoldenCase kGoldenCases[] = {
    {"SmallMixedSeparators", "small.txt", "", "C.UTF-8"},
    {"CorrelatedAllDensities", "correlated.txt", "--density mu2,sgm1,sgm2,rho,mu1", "C.UTF-8"},
    {"CommaLocale", "comma.txt", "", "de_DE.UTF-8"},
};

// The golden report with its header line naming the data file as the tool
// does, by its absolute path.
std::string Expected(const std::string& golden, const std::string& dataPath)
{
    return "Data file..." + dataPath + golden.substr(golden.find("\r\n"));
}

class GoldenReport : public ::testing::TestWithParam<GoldenCase> {
protected:
    TempDir dir;
};

// Runs the tool on the case's data with its options and `more`, in its
// locale; the report goes to `report`.
void RunCase(const GoldenCase& c, const std::string& more, const std::string& report)
{
    const std::string data = std::string(KESTRANE_TEST_DATA) + "/" + c.data;
    const std::string command = std::string("env -u LANG -u LC_NUMERIC -u LC_MESSAGES LC_ALL=") + c.locale +
                                " '" + KESTRANE_BATCH_EXE + "' " + c.options + " " + more + " '" + data +
                                "' '" + report + "' > /dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
}

std::string GoldenOf(const GoldenCase& c)
{
    const std::string data = std::string(KESTRANE_TEST_DATA) + "/" + c.data;
    return Expected(ReadBytes(data.substr(0, data.size() - 4) + ".report.txt"), data);
}

TEST_P(GoldenReport, BatchToolWritesTheCheckedInReport)
{
    const std::string report = dir.File("report.txt");
    RunCase(GetParam(), "", report);
    EXPECT_EQ(ReadBytes(report), GoldenOf(GetParam()));
}

// The chains beside the report's change nothing of it.
TEST_P(GoldenReport, FourChainsWriteTheCheckedInReport)
{
    const std::string report = dir.File("report.txt");
    RunCase(GetParam(), "--chains 4", report);
    EXPECT_EQ(ReadBytes(report), GoldenOf(GetParam()));
}

// The figures of rho's row of a summary by column name.
std::map<std::string, double> RhoRow(const std::string& csv)
{
    std::istringstream in(csv);
    std::string header, line;
    std::getline(in, header);
    while (std::getline(in, line) && line.rfind("rho,", 0) != 0) {
    }
    std::map<std::string, double> row;
    std::istringstream names(header), fields(line);
    for (std::string name, field; std::getline(names, name, ',') && std::getline(fields, field, ',');)
        row[name] = std::strtod(field.c_str(), nullptr);
    return row;
}

// The draws of rho, of one chain or of four, against its exact posterior
// from the data's n and r: the mean and the three quantiles each within
// 4 MCSE of the exact figure; P(rho > 0) too where at least 1% of the draws
// lie on either side of zero (a handful of draws on one side, as the
// correlated data give, leave the indicator's MCSE itself unknown).
TEST_P(GoldenReport, RhoDrawsAgreeWithTheExactPosterior)
{
    for (const char* chains : {"1", "4"}) {
        SCOPED_TRACE(std::string(chains) + " chains");
        const std::string summary = dir.File(std::string("summary") + chains + ".csv");
        RunCase(GetParam(), std::string("--chains ") + chains + " --summary '" + summary + "'",
                dir.File("report.txt"));
        std::map<std::string, double> rho = RhoRow(ReadBytes(summary));
        ASSERT_EQ(rho.count("exact_q50"), 1u);
        const struct {
            const char* drawn;
            const char* exact;
            const char* mcse;
        } figures[] = {{"mean", "exact_mean", "mcse_mean"},
                       {"q2.5", "exact_q2.5", "mcse_q2.5"},
                       {"q50", "exact_q50", "mcse_median"},
                       {"q97.5", "exact_q97.5", "mcse_q97.5"},
                       {"p_gt_0", "exact_p_gt_0", "mcse_p_gt_0"}};
        for (const auto& f : figures) {
            SCOPED_TRACE(f.drawn);
            const double p = rho["p_gt_0"];
            if (f.drawn == std::string("p_gt_0") && !(p > 0.01 && p < 0.99))
                continue;
            EXPECT_GT(rho[f.mcse], 0);
            EXPECT_LT(std::fabs(rho[f.drawn] - rho[f.exact]), 4 * rho[f.mcse]);
        }
        EXPECT_NEAR(rho["q50_from_exact_in_mcse"], (rho["q50"] - rho["exact_q50"]) / rho["mcse_median"],
                    1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Data, GoldenReport, ::testing::ValuesIn(kGoldenCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& row) { return row.param.name; });

}  // namespace
}  // namespace Kestrane
