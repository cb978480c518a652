#include "analysis/AnalysisRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/Density.h"
#include "cmmn/ParallelFor.h"
#include "cmmn/cmmn.h"
#include "report/Report.h"
#include "rnp2to191/RNP2to191.h"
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
    for (std::size_t k = 0; k < kParamCount; ++k)
        EXPECT_EQ(out.lines[main + 13 + 3 * k + 1].rfind(intervals[k], 0), 0u);

    // The posterior holds the main-run draws sorted and in chain order, and
    // the mu1 curve for the window that opens next.
    const Posterior& posterior = result.posterior;
    EXPECT_EQ(posterior.Draws(), kMainIterations);
    for (Param p : kParams) {
        const std::vector<double>& s = posterior.Sorted(p);
        ASSERT_EQ(s.size(), static_cast<std::size_t>(kMainIterations));
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
        std::vector<double> chain = posterior.Chain(p);
        std::sort(chain.begin(), chain.end());
        EXPECT_EQ(chain, s);
    }
    EXPECT_NE(posterior.Chain(Param::Rho), posterior.Sorted(Param::Rho));
    EXPECT_NE(posterior.PreparedMu1(*DefaultBandwidth(posterior, Param::Mu1)), nullptr);
    // The posterior mean of mu1 stays near the sample mean (flat priors).
    EXPECT_NEAR(result.means[Param::Mu1], file.summary.m1, 0.5 * file.summary.s1);
    EXPECT_GT(result.means[Param::Rho], 0.5);
    for (double rate : {result.rates[Param::Mu1], result.rates[Param::Mu2], result.rates[Param::Sgm1],
                        result.rates[Param::Sgm2], result.rates[Param::Rho]}) {
        EXPECT_GE(rate, 0.25);
        EXPECT_LE(rate, 0.55);
    }
}

TEST(TuneAndRun, SameInputGivesTheSameLines)
{
    const DataFile file = SmallFile();
    LinesSink a, b;
    // The run leaves the sample store to the desktop program.
    cmmn::n_data = 1;
    cmmn::smpl_rho = {0.5};
    const RunResult first = TuneAndRun(a, file);
    EXPECT_EQ(cmmn::n_data, 1);
    EXPECT_EQ(cmmn::smpl_rho, std::vector<double>{0.5});
    cmmn::n_data = 0;
    cmmn::smpl_rho.clear();
    RunHooks bare;
    bare.prepareFirstDensity = false;
    bare.keepChainOrder = false;
    const RunResult second = TuneAndRun(b, file, bare);
    EXPECT_EQ(a.lines, b.lines);
    for (Param p : kParams)
        EXPECT_EQ(first.posterior.Sorted(p), second.posterior.Sorted(p)) << ShortName(p);
    EXPECT_TRUE(second.posterior.Chain(Param::Mu1).empty());
    EXPECT_EQ(second.posterior.PreparedMu1(*DefaultBandwidth(first.posterior, Param::Mu1)), nullptr);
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
// with small deviations in halves, so the spread is the same at every
// offset below 2^52.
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

// Means many standard deviations from zero are analysed: where the
// raw sums cannot hold the spread the samplers work from the pairs less a
// round shift (the means here are offset - 0.3 and offset2 - 0.15, the
// spreads 2.2 and 2.9), and the run settles at every offset. Ten pairs at
// 1e6 are shifted already: their raw sums would round by some 1e-4 of the
// spread.
TEST(CheckSummary, LargeMeansAreAnalysedWithAShift)
{
    const struct {
        const char* name;
        double offset, offset2;
        double shiftX, shiftY;
    } rows[] = {
        {"none", 0, 0, 0, 0},
        {"both near 1e3", 1000, 1000, 0, 0},
        {"both near 1e6", 1e6, 1e6, 1e6, 1e6},
        {"first variable just below 2^26 sd", 148551800, 0, 148551800, 0},
        {"first variable just above 2^26 sd", 148551804, 0, 148551804, 0},
        {"second variable far above", 0, 1e12, 0, 1e12},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const DataFile file = OffsetFile(row.offset, row.offset2);
        EXPECT_TRUE(CheckSummary(file.path, file.data, file.summary));
        LinesSink out;
        const RunResult result = TuneAndRun(out, file);
        EXPECT_EQ(result.end, RunEnd::Done);
        EXPECT_EQ(result.shift.x, row.shiftX);
        EXPECT_EQ(result.shift.y, row.shiftY);
    }
}

// ---- Several chains ----

// A posterior's draws, all five arrays sorted, then in chain order.
std::vector<std::vector<double>> Draws(const Posterior& posterior)
{
    std::vector<std::vector<double>> draws;
    for (Param p : kParams)
        draws.push_back(posterior.Sorted(p));
    for (Param p : kParams)
        draws.push_back(posterior.Chain(p));
    return draws;
}

std::vector<double> Values(const ParamValues& v)
{
    return {v[Param::Mu1], v[Param::Mu2], v[Param::Sgm1], v[Param::Sgm2], v[Param::Rho]};
}

// Every figure of a chain run, for comparing runs as a whole.
std::vector<std::vector<double>> Figures(const ChainRun& run)
{
    std::vector<std::vector<double>> figures{{static_cast<double>(run.chain), static_cast<double>(run.end)},
                                             Values(run.start),
                                             Values(run.widths),
                                             Values(run.means),
                                             Values(run.rates)};
    for (const StageFigures& stage : run.stages) {
        figures.push_back(Values(stage.means));
        figures.push_back(Values(stage.rates));
        figures.push_back({static_cast<double>(stage.n_param)});
    }
    figures.insert(figures.end(), run.draws.begin(), run.draws.end());
    return figures;
}

// Chain 0 of several is the report's run: the same lines and sample store
// as TuneAndRun alone, for one chain and for three.
TEST(RunChains, TheFirstChainIsTheReportsRun)
{
    const DataFile file = SmallFile();
    LinesSink alone;
    const RunResult single = TuneAndRun(alone, file);
    const std::vector<std::vector<double>> draws = Draws(single.posterior);
    for (int chains : {1, 3}) {
        SCOPED_TRACE(std::to_string(chains) + " chains");
        LinesSink out;
        const ChainsResult result = RunChains(out, file, chains);
        EXPECT_EQ(out.lines, alone.lines);
        EXPECT_EQ(Draws(result.first.posterior), draws);
        EXPECT_EQ(result.first.stages, single.stages);
        EXPECT_EQ(Values(result.first.means), Values(single.means));
        ASSERT_EQ(result.others.size(), static_cast<std::size_t>(chains - 1));
        for (std::size_t c = 0; c < result.others.size(); ++c) {
            EXPECT_EQ(result.others[c].chain, static_cast<int>(c) + 1);
            EXPECT_EQ(result.others[c].end, RunEnd::Done);
        }
    }
}

// Each chain is a function of the data and its index alone: one worker
// running every chain in turn, four running them side by side, and the
// chain run by itself give the same figures bit for bit.
TEST(RunChains, FiguresDoNotDependOnTheWorkerCount)
{
    const DataFile file = SmallFile();
    LinesSink one, four;
    const ChainsResult serial = RunChains(one, file, 3, {}, 1);
    const ChainsResult parallel = RunChains(four, file, 3, {}, 4);
    EXPECT_EQ(one.lines, four.lines);
    ASSERT_EQ(serial.others.size(), 2u);
    ASSERT_EQ(parallel.others.size(), 2u);
    for (std::size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE("chain " + std::to_string(c + 1));
        EXPECT_EQ(Figures(serial.others[c]), Figures(parallel.others[c]));
        EXPECT_EQ(serial.others[c].draws[Param::Mu1].size(), static_cast<std::size_t>(kMainIterations));
    }
    EXPECT_EQ(Figures(RunDispersedChain(file, 2)), Figures(serial.others[1]));
    // The chains are not copies of one another.
    EXPECT_NE(serial.others[0].draws[Param::Rho], serial.others[1].draws[Param::Rho]);
    EXPECT_NE(serial.others[0].draws[Param::Mu1], serial.first.posterior.Chain(Param::Mu1));
}

// A sink that keeps every line and marks each section's end, so that the
// sections' bounds are compared too.
struct SectionsSink : LineSink {
    std::vector<std::string> lines;
    void WriteLine(std::string_view utf8) override { lines.emplace_back(utf8); }
    void EndSection() override { lines.emplace_back("<end of section>"); }
};

// kOverlapRows correlated pairs: a data set whose chains run while its data
// sections are written.
DataFile OverlapFile()
{
    rnp2to191::RNP2to191 g;
    DataFile file{"/data/large.txt", DataSet(kOverlapRows), {}};
    for (int i = 0; i < kOverlapRows; ++i) {
        double z1 = 0, z2 = 0;
        g.normalPair_r(z1, z2, 0.4);
        file.data.row(i)[0] = std::round((20 + 3 * z1) * 100) / 100;
        file.data.row(i)[1] = std::round((7 + z2) * 100) / 100;
    }
    file.summary = Summarise(file.data);
    return file;
}

// The data sections and the chains at once give the lines, the sections
// and the figures of one after the other, for one chain and for two, on
// one worker (one after the other), two and four; the observer sees every
// sampler run.
TEST(WriteDataSectionsAndRunChains, EqualsTheSectionsThenTheChains)
{
    const DataFile file = OverlapFile();
    for (const int chains : {1, 2}) {
        SectionsSink serial;
        WriteDataSections(serial, file);
        const ChainsResult reference = RunChains(serial, file, chains, {}, 1);
        for (const unsigned workers : {1u, 2u, 4u}) {
            SCOPED_TRACE(::testing::Message() << chains << " chains, " << workers << " workers");
            SectionsSink out;
            int runs = 0;
            RunHooks hooks;
            hooks.observer = [&](const SamplerRun&) { ++runs; };
            const ChainsResult result = WriteDataSectionsAndRunChains(out, file, chains, hooks, workers);
            EXPECT_EQ(out.lines, serial.lines);
            EXPECT_EQ(Draws(result.first.posterior), Draws(reference.first.posterior));
            EXPECT_EQ(runs, reference.first.stages + 1);
            ASSERT_EQ(result.others.size(), reference.others.size());
            for (std::size_t c = 0; c < result.others.size(); ++c)
                EXPECT_EQ(Figures(result.others[c]), Figures(reference.others[c]));
        }
    }
}

// A failing chain's exception comes out once the data sections are
// written, which the sink holds whole, as one after the other leaves it.
TEST(WriteDataSectionsAndRunChains, PassesAChainFailureOn)
{
    const DataFile file = OverlapFile();
    SectionsSink sections;
    WriteDataSections(sections, file);
    SectionsSink out;
    RunHooks hooks;
    hooks.observer = [](const SamplerRun&) { throw std::runtime_error("observer failed"); };
    EXPECT_THROW(WriteDataSectionsAndRunChains(out, file, 1, hooks, 4), std::runtime_error);
    EXPECT_EQ(out.lines, std::vector<std::string>(sections.lines.begin(), sections.lines.end()));
}

// The threads of this process now.
unsigned ThreadsNow()
{
    unsigned count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// The chains and the data listing share the process's budget: with one
// thread left spare, the chains' thread takes it, and neither the other
// chain, nor a draw-ahead thread, nor the listing's formatters start one
// more, whatever the workers asked for. The figures are those of one after
// the other.
TEST(WriteDataSectionsAndRunChains, ShareTheProcessesThreads)
{
    const DataFile file = OverlapFile();
    SectionsSink serial;
    WriteDataSections(serial, file);
    const ChainsResult reference = RunChains(serial, file, 2, {}, 1);

    cmmn::ThreadBudget& budget = cmmn::ProcessThreads();
    const cmmn::HeldThreads elsewhere(budget, budget.Spare() > 0 ? budget.Spare() - 1 : 0);
    const unsigned before = ThreadsNow();
    std::atomic<unsigned> most{before};
    const auto look = [&] {
        const unsigned now = ThreadsNow();
        unsigned seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
    };
    struct LookingSink : SectionsSink {
        std::function<void()> look;
        void WriteLine(std::string_view utf8) override
        {
            if (lines.size() % 1024 == 0)
                look();
            SectionsSink::WriteLine(utf8);
        }
    } out;
    out.look = look;
    RunHooks hooks;
    hooks.observer = [&](const SamplerRun&) { look(); };
    const ChainsResult result = WriteDataSectionsAndRunChains(out, file, 2, hooks, 8);
    EXPECT_LE(most.load(), before + 1) << "threads beside this one and the chains'";
    EXPECT_EQ(out.lines, serial.lines);
    EXPECT_EQ(Draws(result.first.posterior), Draws(reference.first.posterior));
    ASSERT_EQ(result.others.size(), 1u);
    EXPECT_EQ(Figures(result.others[0]), Figures(reference.others[0]));
}

// A sink that fails on its line `failAt` (a full disk, a closed pipe), and
// says so before it throws.
struct FailingSink : LineSink {
    int failAt;
    std::mutex& m;
    std::condition_variable& failed;
    bool& hasFailed;
    int lines = 0;
    FailingSink(int at, std::mutex& lock, std::condition_variable& cv, bool& flag)
        : failAt(at), m(lock), failed(cv), hasFailed(flag)
    {
    }
    void WriteLine(std::string_view) override
    {
        if (++lines < failAt)
            return;
        {
            const std::lock_guard hold(m);
            hasFailed = true;
        }
        failed.notify_all();
        throw std::runtime_error("no space left on device");
    }
    void EndSection() override {}
};

// The data sections fail while the chain runs beside them: the chain is
// asked to stop and joined before the failure comes out, so it ends after
// the tuning stage it is in instead of running to its end. Its first stage
// waits for the failure, so that the chain is surely still tuning then.
TEST(WriteDataSectionsAndRunChains, StopsTheChainsWhenTheDataSectionsThrow)
{
    const DataFile file = OverlapFile();
    for (const int chains : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << chains << " chains");
        std::mutex m;
        std::condition_variable cv;
        bool hasFailed = false;
        FailingSink out(5, m, cv, hasFailed);
        std::vector<bool> mains;  // the chain's thread's alone until it is joined
        RunHooks hooks;
        hooks.observer = [&](const SamplerRun& run) {
            mains.push_back(run.main);
            if (mains.size() == 1) {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return hasFailed; });
            }
        };
        EXPECT_THROW(WriteDataSectionsAndRunChains(out, file, chains, hooks, 4), std::runtime_error);
        // The whole chain is several stages and a main run of 100,000
        // iterations; the stopped one is the stage it was in and perhaps
        // the one or two it began before the request reached it.
        ASSERT_GE(mains.size(), 1u);
        EXPECT_LE(mains.size(), 3u);
        EXPECT_EQ(std::count(mains.begin(), mains.end(), true), 0) << "the main run began";
    }
}

// Chain c's k-th sampler draws from stream c * 2^20 + k; the stages run
// until one changes no width, as the report's chain does, and the main run
// lands where the report's chain does.
TEST(RunDispersedChain, TunesAndRunsOnItsOwnStreams)
{
    const DataFile file = SmallFile();
    const int chain = 5;
    std::vector<std::uint64_t> streams;
    std::vector<bool> mains;
    RunHooks hooks;
    hooks.observer = [&](const SamplerRun& run) {
        streams.push_back(run.stream);
        mains.push_back(run.main);
        EXPECT_EQ(run.stream, ChainStream(chain, run.nJump));
    };
    const ChainRun run = RunDispersedChain(file, chain, hooks);
    ASSERT_EQ(run.end, RunEnd::Done);
    const std::size_t stages = run.stages.size();
    ASSERT_GE(stages, 1u);
    ASSERT_EQ(streams.size(), stages + 1);
    for (std::size_t k = 0; k <= stages; ++k) {
        EXPECT_EQ(streams[k], 5 * (std::uint64_t{1} << 20) + k);
        EXPECT_EQ(mains[k], k == stages);
    }
    for (std::size_t k = 0; k < stages; ++k)
        EXPECT_EQ(run.stages[k].n_param == 0, k + 1 == stages);
    EXPECT_EQ(StartStream(chain), 6 * (std::uint64_t{1} << 20) - 1);

    EXPECT_NEAR(run.means[Param::Mu1], file.summary.m1, 0.5 * file.summary.s1);
    EXPECT_GT(run.means[Param::Rho], 0.5);
    for (double rate : Values(run.rates)) {
        EXPECT_GE(rate, 0.25);
        EXPECT_LE(rate, 0.55);
    }
    for (const std::vector<double>& draws : run.draws)
        EXPECT_EQ(draws.size(), static_cast<std::size_t>(kMainIterations));
}

// Should the report's chain not settle, the others stop after their stage
// too, so that the run ends without their main runs.
TEST(RunChains, OthersStopWhenTheFirstChainEndsEarly)
{
    RunHooks hooks;
    hooks.maxStages = 1;
    LinesSink out;
    const ChainsResult result = RunChains(out, SmallFile(), 3, hooks, 1);
    EXPECT_EQ(result.first.end, RunEnd::StageLimit);
    for (const ChainRun& run : result.others) {
        EXPECT_EQ(run.end, RunEnd::Stopped);
        EXPECT_EQ(run.stages.size(), 1u);
        EXPECT_TRUE(run.draws[Param::Mu1].empty());
    }
}

// The start rule by hand: chain c's last stream is c * 2^20 + 2^20 - 1,
// reached by one jump per set bit, and its first five normals move mu1,
// mu2, sigma1, sigma2 and rho in that order.
TEST(DispersedStart, MovesEachParameterByAboutTwoStandardErrors)
{
    const DataFile file = SmallFile();
    const DataSummary& d = file.summary;
    const double n = 12;
    for (int chain : {1, 2, 63}) {
        SCOPED_TRACE("chain " + std::to_string(chain));
        rnp2to191::RNP2to191 rn;
        for (int b = 0; b < 20; ++b)
            rn.Jump2toj(100 + b);
        for (int b = 0; b < 6; ++b)
            if ((chain >> b & 1) != 0)
                rn.Jump2toj(120 + b);
        double z[kParamCount];
        for (double& v : z)
            v = rn.normal();
        const ParamValues start = DispersedStart(file, chain);
        EXPECT_EQ(start[Param::Mu1], d.m1 + 2 * (d.s1 / std::sqrt(n)) * z[0]);
        EXPECT_EQ(start[Param::Mu2], d.m2 + 2 * (d.s2 / std::sqrt(n)) * z[1]);
        EXPECT_EQ(start[Param::Sgm1], d.s1 * std::exp(2 * z[2] / std::sqrt(2 * (n - 1))));
        EXPECT_EQ(start[Param::Sgm2], d.s2 * std::exp(2 * z[3] / std::sqrt(2 * (n - 1))));
        EXPECT_EQ(start[Param::Rho], std::tanh(std::atanh(d.r) + 2 * z[4] / std::sqrt(n - 3)));
    }
    EXPECT_NE(Values(DispersedStart(file, 1)), Values(DispersedStart(file, 2)));
}

// Three pairs leave Fisher's z one unit of spread per standard error, and
// a correlation next to +-1 lies beyond 18 on that scale: the start stays
// inside (-1, 1) for every chain, where tanh alone would round to +-1.
TEST(DispersedStart, CorrelationStaysInsideItsSupportForThreePairs)
{
    for (double r : {std::nextafter(1.0, 0.0), std::nextafter(-1.0, 0.0), 0.999999, 0.0}) {
        SCOPED_TRACE(r);
        DataFile file = SmallFile();
        file.data = DataSet(3);
        file.summary.r = r;
        for (int chain : {1, 2, 3, 4, 5, 6, 7, 8, kMaxChains - 1}) {
            const ParamValues start = DispersedStart(file, chain);
            ASSERT_LT(start[Param::Rho], 1.0) << "chain " << chain;
            ASSERT_GT(start[Param::Rho], -1.0) << "chain " << chain;
            ASSERT_GT(start[Param::Sgm1], 0.0);
            ASSERT_GT(start[Param::Sgm2], 0.0);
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
