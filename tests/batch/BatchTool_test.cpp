#include "batch/BatchTool.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "report/Cp932.h"
#include "tests/support/TempDir.h"

namespace Kestrane {
namespace {

using testing::ReadBytes;
using testing::TempDir;

const std::string kExample = KESTRANE_EXAMPLE;

struct Outcome {
    int status;
    std::string out, err;
};

Outcome Batch(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = RunBatch(args, out, err);
    return {status, out.str(), err.str()};
}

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
        {"--density", "sigma1", "a", "b"},
        {"--density", "mu1,,rho", "a", "b"},
        {"a", "b", "--density"},
        {"a", "b", "--draws"},
    };
    for (const auto& args : cases) {
        const Outcome o = Batch(args);
        EXPECT_EQ(o.status, kBatchUsage) << ::testing::PrintToString(args);
        EXPECT_NE(o.err.find("usage: kestrane-batch"), std::string::npos);
    }
    const Outcome help = Batch({"--help"});
    EXPECT_EQ(help.status, kBatchDone);
    EXPECT_EQ(help.out.rfind("usage: kestrane-batch [--density LIST] [--draws FILE] DATA REPORT", 0), 0u);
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

}  // namespace
}  // namespace Kestrane
