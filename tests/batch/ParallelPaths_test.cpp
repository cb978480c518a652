// The batch tool's parts that share out their work (the exact reference's
// rows and draws, the chains' summary rows, the chains themselves) give on
// 2 and 4 workers bit for bit what they give on one, where the plain loop
// runs every task in turn on the calling thread.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "cmmn/Workers.h"
#include "rnp2to191/RNP2to191.h"
#include "summary/ExactReference.h"
#include "summary/RunSummary.h"
#include "tests/support/LinesSink.h"

namespace Kestrane {
namespace {

// Every figure as its bits, so that -0.0 against 0.0 or a NaN's payload
// counts as a difference too.
std::vector<std::uint64_t> Bits(std::initializer_list<double> values)
{
    std::vector<std::uint64_t> bits;
    for (const double v : values)
        bits.push_back(std::bit_cast<std::uint64_t>(v));
    return bits;
}

std::vector<std::uint64_t> BitsOf(const ExactReference& r)
{
    std::vector<std::uint64_t> bits{r.draws};
    for (const ExactFigures& f : r.rows) {
        const auto b = Bits({f.mean, f.mcseMean, f.q025, f.q50, f.q975, f.mcseQ025, f.mcseQ50, f.mcseQ975,
                             f.above, f.mcseAbove});
        bits.insert(bits.end(), b.begin(), b.end());
    }
    const auto p = Bits({r.paired.log10, r.paired.logPlus0, r.paired.logMinus0, r.effectScale});
    bits.insert(bits.end(), p.begin(), p.end());
    return bits;
}

std::vector<std::uint64_t> BitsOf(const ChainFigures& c)
{
    std::vector<std::uint64_t> bits;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const ChainSummary& s = c.rows[i];
        const ChainDisagreement& d = c.disagreement[i];
        const auto b = Bits({s.mean, s.sd, s.q025, s.q25, s.q50, s.q75, s.q975, s.hpd.lower, s.hpd.upper,
                             s.essBulk, s.essTail, s.rhat, s.mcseMean, s.mcseMedian, s.mcseQ025, s.mcseQ975,
                             static_cast<double>(d.chain), d.z, d.rhatWithout});
        bits.insert(bits.end(), b.begin(), b.end());
    }
    for (const SignShares& s : {c.rhoSign, c.differenceSign}) {
        const auto b = Bits({s.above, s.mcseAbove, s.below, s.mcseBelow});
        bits.insert(bits.end(), b.begin(), b.end());
    }
    return bits;
}

// 300 correlated pairs from a fixed generator stream.
DataFile Pairs()
{
    rnp2to191::RNP2to191 g;
    DataFile file{"/data/pairs.txt", DataSet(300), {}};
    for (int i = 0; i < 300; ++i) {
        double z1 = 0, z2 = 0;
        g.normalPair_r(z1, z2, 0.5);
        file.data.row(i)[0] = 10 + 2 * z1;
        file.data.row(i)[1] = 9 + z2;
    }
    file.summary = Summarise(file.data);
    return file;
}

class ParallelPaths : public ::testing::TestWithParam<unsigned> {
protected:
    static void SetUpTestSuite()
    {
        file_ = new DataFile(Pairs());
        testing::LinesSink out;
        plain_ = new ChainsResult(RunChains(out, *file_, 3, {}, 1));
    }
    static void TearDownTestSuite()
    {
        delete plain_;
        delete file_;
    }
    static DataFile* file_;
    static ChainsResult* plain_;  // three chains in turn on the calling thread
};
DataFile* ParallelPaths::file_ = nullptr;
ChainsResult* ParallelPaths::plain_ = nullptr;

TEST_P(ParallelPaths, ChainsAreThoseOfTheSerialRun)
{
    testing::LinesSink out;
    const ChainsResult run = RunChains(out, *file_, 3, {}, GetParam());
    ASSERT_EQ(run.others.size(), plain_->others.size());
    EXPECT_EQ(run.first.posterior.Chains(), plain_->first.posterior.Chains());
    for (std::size_t c = 0; c < run.others.size(); ++c) {
        SCOPED_TRACE("chain " + std::to_string(c + 1));
        EXPECT_EQ(run.others[c].draws, plain_->others[c].draws);
    }
}

TEST_P(ParallelPaths, ExactReferenceIsThatOfOneWorker)
{
    ExactRequest request;
    request.draws = 20000;
    request.priorWidth = 0.5;
    ExactDraws plainDraws, draws;
    request.workers = 1;
    const ExactReference plain = MakeExactReference(*file_, request, &plainDraws);
    request.workers = GetParam();
    const ExactReference reference = MakeExactReference(*file_, request, &draws);
    ASSERT_TRUE(plain.Drawn());
    EXPECT_EQ(BitsOf(reference), BitsOf(plain));
    EXPECT_EQ(draws, plainDraws);
}

// The summary's rows side by side, as many at once as the share of the
// processors allows, and each row's parts on threads of their own or not.
TEST_P(ParallelPaths, ChainSummariesAreThoseComputedInTurn)
{
    std::vector<std::uint64_t> plain;
    {
        const cmmn::WorkersShare one(1);
        plain = BitsOf(StartChainSummaries(plain_->first.posterior, plain_->others, false).get());
    }
    const cmmn::WorkersShare share(GetParam());
    for (const bool ownThread : {false, true}) {
        SCOPED_TRACE(ownThread ? "on a thread of its own" : "on the asking thread");
        EXPECT_EQ(BitsOf(StartChainSummaries(plain_->first.posterior, plain_->others, ownThread).get()),
                  plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Workers, ParallelPaths, ::testing::Values(1u, 2u, 4u),
                         [](const ::testing::TestParamInfo<unsigned>& workers) {
                             return std::to_string(workers.param) + "_workers";
                         });

}  // namespace
}  // namespace Kestrane
