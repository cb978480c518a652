#include "analysis/AnalysisRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cmmn/cmmn.h"
#include "report/Report.h"
#include "tests/sampler/RecordingView.h"
#include "tests/support/LinesSink.h"
#include "tests/support/TempDir.h"

namespace Kestrane {
namespace {

using testing::LinesSink;

TEST(scale_sgm, FactorsAndCounting)
{
    const struct {
        double rate;
        double factor;
        int counted;
    } cases[] = {
        // clang-format off
        {0.3, 1.0, 0},
        {0.4, 1.0, 0},
        {0.5, 1.0, 0},
        {3000 / 10000.0, 1.0, 0},
        {0.75, 5.5, 1},
        {1.0, 10.0, 1},
        {0.0, 0.1, 1},
        {0.15, 1.0 / 5.5, 1},
        {0.2345, 0.3372681281618887, 1},
        {0.6, 2.8, 1},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        int ck = 5;
        EXPECT_EQ(scale_sgm(c.rate, ck), c.factor);
        EXPECT_EQ(ck, 5 + c.counted);
    }
    int ck = 0;
    EXPECT_EQ(scale_sgm(std::nan(""), ck), 1.0);
    EXPECT_EQ(ck, 0);
}

// Twelve pairs with a moderate positive correlation.
DataFile SmallFile()
{
    const double xy[][2] = {{1.2, 2.1}, {2.3, 2.9}, {3.1, 4.4}, {4.8, 4.1},  {5.0, 6.3},   {6.7, 5.8},
                            {7.1, 7.9}, {8.4, 7.2}, {9.0, 9.6}, {10.2, 8.8}, {11.5, 11.9}, {12.1, 10.4}};
    DataFile file{"/data/small.txt", DataSet(12), {}};
    for (int i = 0; i < 12; ++i) {
        file.data.row(i)[0] = xy[i][0];
        file.data.row(i)[1] = xy[i][1];
    }
    file.summary = Summarise(file.data);
    return file;
}

TEST(TuneAndRun, WritesStagesMainRunAndIntervalsWithOwnStreams)
{
    const DataFile file = SmallFile();
    LinesSink out;
    std::vector<std::pair<int, int>> runs;  // (nJump, nSimu)
    RunHooks hooks;
    hooks.observer = [&](const SamplerRun& run) {
        runs.emplace_back(run.nJump, run.nSimu);
        EXPECT_EQ(run.main, run.nSimu == kMainIterations);
    };
    const RunResult result = TuneAndRun(out, file, hooks);

    // Stream indices 0, 1, ... for the stages, then the stage count for the main run.
    ASSERT_GE(result.stages, 1);
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(result.stages + 1));
    for (int k = 0; k < result.stages; ++k)
        EXPECT_EQ(runs[static_cast<std::size_t>(k)], std::make_pair(k, kStageIterations));
    EXPECT_EQ(runs.back(), std::make_pair(result.stages, kMainIterations));

    // 11 lines per stage, 13 for the main run, 3 per interval block.
    ASSERT_EQ(out.lines.size(), static_cast<std::size_t>(11 * result.stages + 13 + 15));
    for (int k = 0; k < result.stages; ++k) {
        const std::string& last = out.lines[static_cast<std::size_t>(11 * k + 10)];
        ASSERT_EQ(last.rfind("n_param = ", 0), 0u) << last;
        EXPECT_EQ(last == "n_param = 0", k == result.stages - 1) << last;
        EXPECT_EQ(out.lines[static_cast<std::size_t>(11 * k + 1)].rfind("mean1 = ", 0), 0u);
    }
    const std::size_t main = static_cast<std::size_t>(11 * result.stages);
    EXPECT_EQ(out.lines[main + 1], "Main MCMC started.");
    EXPECT_EQ(out.lines[main + 4].rfind("mean1(sample) = ", 0), 0u);
    const char* intervals[] = {"Q1(mu1) = ", "Q1(sgm1) = ", "Q1(mu2) = ", "Q1(sgm2) = ", "Q1(rho) = "};
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(out.lines[main + 13 + 3 * k + 1].rfind(intervals[k], 0), 0u);

    // The sample store holds the sorted main-run draws.
    EXPECT_EQ(cmmn::n_data, kMainIterations);
    for (const auto* s :
         {&cmmn::smpl_mu1, &cmmn::smpl_mu2, &cmmn::smpl_sgm1, &cmmn::smpl_sgm2, &cmmn::smpl_rho}) {
        ASSERT_EQ(s->size(), static_cast<std::size_t>(kMainIterations));
        EXPECT_TRUE(std::is_sorted(s->begin(), s->end()));
    }
    // The posterior mean of mu1 stays near the sample mean (flat priors).
    EXPECT_NEAR(result.means.mu1, file.summary.m1, 0.5 * file.summary.s1);
    EXPECT_GT(result.means.rho, 0.5);
    for (double rate :
         {result.rates.mu1, result.rates.mu2, result.rates.sgm1, result.rates.sgm2, result.rates.rho}) {
        EXPECT_GE(rate, 0.25);
        EXPECT_LE(rate, 0.55);
    }
}

TEST(TuneAndRun, SameInputGivesTheSameLines)
{
    const DataFile file = SmallFile();
    LinesSink a, b;
    TuneAndRun(a, file);
    const std::vector<double> first = cmmn::smpl_rho;
    TuneAndRun(b, file);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(first, cmmn::smpl_rho);
}

// The lines of a whole run up to the end of tuning stage `stage`'s block.
std::vector<std::string> UpToStage(const std::vector<std::string>& lines, int stage)
{
    int seen = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("n_param = ", 0) == 0 && ++seen == stage)
            return {lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i) + 1};
    return {"(no stage " + std::to_string(stage) + ")"};
}

// The small file needs a few stages; a limit below that ends the run after
// exactly that many, a limit at it changes nothing.
TEST(TuneAndRun, StageLimitEndsOnlyARunThatHasNotSettled)
{
    const DataFile file = SmallFile();
    LinesSink whole;
    const int settling = TuneAndRun(whole, file).stages;
    ASSERT_GE(settling, 2);
    const struct {
        int limit;
        RunEnd end;
        int stages;
        std::vector<std::string> lines;
    } rows[] = {
        {1, RunEnd::StageLimit, 1, UpToStage(whole.lines, 1)},
        {settling - 1, RunEnd::StageLimit, settling - 1, UpToStage(whole.lines, settling - 1)},
        {settling, RunEnd::Done, settling, whole.lines},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("limit " + std::to_string(row.limit));
        RunHooks hooks;
        hooks.maxStages = row.limit;
        LinesSink out;
        const RunResult result = TuneAndRun(out, file, hooks);
        EXPECT_EQ(result.end, row.end);
        EXPECT_EQ(result.stages, row.stages);
        EXPECT_EQ(out.lines, row.lines);
    }
}

// Asked once after each stage's block; a yes ends the run there, also after
// the stage that settles, before the main run.
TEST(TuneAndRun, StopRequestEndsTheRunAfterTheCurrentStage)
{
    const DataFile file = SmallFile();
    LinesSink whole;
    const int settling = TuneAndRun(whole, file).stages;
    for (int stopAt : {1, settling}) {
        SCOPED_TRACE("stop at stage " + std::to_string(stopAt));
        int asked = 0;
        RunHooks hooks;
        hooks.stopRequested = [&asked, stopAt] { return ++asked == stopAt; };
        LinesSink out;
        const RunResult result = TuneAndRun(out, file, hooks);
        EXPECT_EQ(result.end, RunEnd::Stopped);
        EXPECT_EQ(result.stages, stopAt);
        EXPECT_EQ(asked, stopAt);
        EXPECT_EQ(out.lines, UpToStage(whole.lines, stopAt));
    }
}

TEST(TuneAndRun, EachSamplerShowsInAViewOfItsOwnFromTheHooks)
{
    testing::RecordingViews recorder;
    RunHooks hooks;
    hooks.views = recorder.Factory();
    LinesSink out;
    const RunResult result = TuneAndRun(out, SmallFile(), hooks);
    std::vector<std::string> firstLines;
    for (const std::string& call : recorder.Calls())
        if (call.find("  0/") != std::string::npos)
            firstLines.push_back(call);
    std::vector<std::string> expected;
    for (int stage = 1; stage <= result.stages; ++stage)
        expected.push_back("display [Adaptive stage-" + std::to_string(stage) + ":  0/10000] [ ]");
    expected.push_back("display [Main MCMC:  0/100000] [ ]");
    EXPECT_EQ(firstLines, expected);
    EXPECT_EQ(std::count(recorder.Calls().begin(), recorder.Calls().end(), "show"), result.stages + 1);
    EXPECT_EQ(std::count(recorder.Calls().begin(), recorder.Calls().end(), "close"), result.stages + 1);
}

// Ten pairs whose first variable lies `offset` from zero (second: `offset2`),
// with small whole-number deviations, so the spread is the same at every
// offset below 2^53.
DataFile OffsetFile(double offset, double offset2)
{
    const double dxy[10][2] = {{-2, 1},  {-1, 0.5}, {-3, -3.5}, {3, 2.5},   {0, 3},
                               {-2, -4}, {3, 0.5},  {-2, -2},   {-1, -3.5}, {2, 4}};
    DataFile file{"/data/offset.txt", DataSet(10), {}};
    for (int i = 0; i < 10; ++i) {
        file.data.row(i)[0] = offset + dxy[i][0];
        file.data.row(i)[1] = offset2 + dxy[i][1];
    }
    file.summary = Summarise(file.data);
    return file;
}

std::string OffsetRefusal(const char* variable)
{
    return std::string("The data file \"/data/offset.txt\": the values of the ") + variable +
           " variable are very large compared with their spread (their mean is 67108864 or more times "
           "their standard deviation), so the sums of squares the likelihood is computed from cannot "
           "resolve the spread. Subtract a constant close to the mean from every value of the " +
           variable + " variable and analyse the differences.";
}

// The refusal starts where a mean reaches 2^26 standard deviations
// (148551804 here; the spread of the first variable is 2.2136...); just
// below it the data still settle, as they did before the refusal existed.
TEST(CheckSummary, MeansOf2To26StandardDeviationsAreRefused)
{
    const struct {
        const char* name;
        double offset, offset2;
        std::string refusal;  // empty: accepted
    } rows[] = {
        {"first variable just below", 148551800, 0, ""},
        {"first variable just above", 148551804, 0, OffsetRefusal("first")},
        {"second variable far above", 0, 1e12, OffsetRefusal("second")},
        {"both moderate", 1e6, 1e6, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const DataFile file = OffsetFile(row.offset, row.offset2);
        const auto checked = CheckSummary(file.path, file.data, file.summary);
        EXPECT_EQ(checked ? "" : checked.error().message, row.refusal);
        if (row.refusal.empty()) {
            LinesSink out;
            const RunResult result = TuneAndRun(out, file);
            EXPECT_EQ(result.end, RunEnd::Done);
        }
    }
}

TEST(WriteDataSections, HeaderListingAndSummary)
{
    DataFile file = SmallFile();
    LinesSink out;
    WriteDataSections(out, file);
    ASSERT_EQ(out.lines.size(), 4u + 2u + 12u + 4u);
    EXPECT_EQ(out.lines[0], "Data file.../data/small.txt");
    EXPECT_EQ(out.lines[1], "");
    EXPECT_EQ(out.lines[2], "");
    EXPECT_EQ(out.lines[3], "Number of data = 12");
    EXPECT_EQ(out.lines[5], "Data...");
    EXPECT_EQ(out.lines[6], "       1.2       2.1");
    EXPECT_EQ(out.lines[18], "");
    EXPECT_EQ(out.lines[19].rfind("Mean1 = ", 0), 0u);
    EXPECT_EQ(out.lines[21].rfind("Correlation = ", 0), 0u);
}

}  // namespace
}  // namespace Kestrane
