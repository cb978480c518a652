// The whole chain from data file to report, held against reports checked in
// under tests/data (code page 932, CR LF). A change that shifts any number
// of the analysis fails here; change a golden file only on purpose, in a
// commit of its own. The golden files name their data file by its path
// inside the project; the tool writes the absolute path there.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <ostream>
#include <string>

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

TEST_P(GoldenReport, BatchToolWritesTheCheckedInReport)
{
    const GoldenCase& c = GetParam();
    const std::string data = std::string(KESTRANE_TEST_DATA) + "/" + c.data;
    const std::string golden = data.substr(0, data.size() - 4) + ".report.txt";
    const std::string report = dir.File("report.txt");
    const std::string command = std::string("env -u LANG -u LC_NUMERIC -u LC_MESSAGES LC_ALL=") + c.locale +
                                " '" + KESTRANE_BATCH_EXE + "' " + c.options + " '" + data + "' '" + report +
                                "' > /dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(report), Expected(ReadBytes(golden), data));
}

INSTANTIATE_TEST_SUITE_P(Data, GoldenReport, ::testing::ValuesIn(kGoldenCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& row) { return row.param.name; });

}  // namespace
}  // namespace Kestrane
