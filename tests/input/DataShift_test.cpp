#include "input/DataShift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "cmmn/NumberFormat.h"
#include "diagnostics/RhoPosterior.h"
#include "rnp2to191/RNP2to191.h"
#include "tests/support/LinesSink.h"

namespace Kestrane {
namespace {

using testing::LinesSink;

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(RoundShift, TheMeanToThePowerOfTenAtOrBelowTheSpread)
{
    const struct {
        const char* name;
        double mean, sd, shift;
    } rows[] = {
        {"metres of easting", 500000.42, 3, 500000},
        {"metres of northing", 4500000.4, 4, 4500000},
        {"a step of 100", 1234567.8, 250, 1234600},
        {"a spread of exactly 10 steps by 10", 12345, 10, 12350},
        {"a spread just below 10 steps by 1", 12345.4, 9.999999, 12345},
        {"below zero", -19999999.4, 1, -19999999},
        {"a step of 1e-7, the double nearest the decimal", 1.00000123, 3e-7, 1.0000012},
        {"a step of exactly 1e-7", 0.12345678, 1e-7, 0.1234568},
        {"a mean below half a step", 0.4, 1, 0},
        {"no spread", 1e6, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(SameBits(RoundShift(row.mean, row.sd), row.shift)) << RoundShift(row.mean, row.sd);
    }
}

// Ten pairs `offset` and `offset2` from zero with small deviations in
// halves: every value, square, product and sum is exact in binary, so the
// raw sums equal the two-pass ones exactly and only the bound on their
// rounding near the means decides. Means offset - 0.3 and offset2 - 0.15,
// spreads 2.2136 and 2.9257, r 0.6039.
DataFile HalvesFile(double offset, double offset2)
{
    const double dxy[10][2] = {{-2, 1},  {-1, 0.5}, {-3, -3.5}, {3, 2.5},   {0, 3},
                               {-2, -4}, {3, 0.5},  {-2, -2},   {-1, -3.5}, {2, 4}};
    DataFile file{"/data/halves.txt", DataSet(10), {}};
    for (int i = 0; i < 10; ++i) {
        file.data.row(i)[0] = offset + dxy[i][0];
        file.data.row(i)[1] = offset2 + dxy[i][1];
    }
    file.summary = Summarise(file.data);
    return file;
}

// The bound 8 u n m^2 reaches 1e-6 of (n - 1) s^2 at a mean of 70,464 for
// the first variable and 93,125 for the second (u = 2^-53; computed in
// exact arithmetic by tests/data/shift-bounds.py); the cross term's,
// 8 u n |m1 m2| against 1e-6 (n - 1) s1 s2, only where one of them does;
// shifting that one alone mends the products too.
TEST(ChooseShift, WhereTheRawSumsCannotHoldTheSpread)
{
    const struct {
        const char* name;
        double offset, offset2;
        double shiftX, shiftY;
    } rows[] = {
        {"near zero", 0, 0, 0, 0},
        {"first below its bound", 70000, 0, 0, 0},
        {"first above its bound", 71000, 0, 71000, 0},
        {"second below its bound", 0, 93000, 0, 0},
        {"second above its bound", 0, 94000, 0, 94000},
        {"each just below", 70000, 93000, 0, 0},
        {"both far above", 1e12, -1e9, 1e12, -1e9},
        {"first moderate, only its products with the far second miss", 1000, 1e12, 0, 1e12},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const DataFile file = HalvesFile(row.offset, row.offset2);
        const DataShift shift = SamplerShift(file.data, file.summary);
        EXPECT_EQ(shift.x, row.shiftX);
        EXPECT_EQ(shift.y, row.shiftY);
    }
}

// 12 pairs of an ordinary size, and 40 heights and weights, are not shifted:
// their reports stay those of the golden files.
TEST(ChooseShift, OrdinaryDataAreNotShifted)
{
    const std::vector<double> xy = {157.8, 48.9, 189.1, 94.3, 160.0, 54.2, 171.3, 66.0, 165.2, 59.9};
    const DataSet data(xy);
    EXPECT_FALSE(SamplerShift(data, Summarise(data)).Any());
}

// What the samplers see of shifted data is what they would see of a data
// set holding the shifted pairs, bit for bit.
TEST(SamplerDataOf, TheShiftedPairsSummaryAndSums)
{
    const DataFile file = HalvesFile(1e6 + 0.25, 4.5e6 + 0.5);
    const SamplerData seen = SamplerDataOf(file.data, file.summary);
    ASSERT_EQ(seen.shift.x, 1e6);
    ASSERT_EQ(seen.shift.y, 4.5e6);
    const DataFile twin = HalvesFile(0.25, 0.5);
    const SufficientStats stats = ComputeSufficientStats(twin.data.n(), twin.data.X());
    const double got[] = {seen.summary.m1,   seen.summary.s1,   seen.summary.m2,   seen.summary.s2,
                          seen.summary.r,    seen.stats.sumX1,  seen.stats.ssumX1, seen.stats.sumX2,
                          seen.stats.ssumX2, seen.stats.sumX1X2};
    const double expected[] = {twin.summary.m1, twin.summary.s1, twin.summary.m2, twin.summary.s2,
                               twin.summary.r,  stats.sumX1,     stats.ssumX1,    stats.sumX2,
                               stats.ssumX2,    stats.sumX1X2};
    for (std::size_t i = 0; i < std::size(got); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameBits(got[i], expected[i])) << got[i] << " " << expected[i];
    }
    EXPECT_EQ(seen.stats.n, 10);
}

// n pairs around (mx, my) from the generator's normals, x with spread sx,
// y with spread sy and correlation rho; with `eighths` each value is
// rounded to a multiple of 1/8, so that values and differences of
// whole-number shifts are exact in binary.
DataFile NormalPairs(int n, double mx, double sx, double my, double sy, double rho, bool eighths)
{
    rnp2to191::RNP2to191 rn;
    DataFile file{"/data/pairs.txt", DataSet(n), {}};
    const double cross = std::sqrt(1 - rho * rho);
    for (int i = 0; i < n; ++i) {
        const double z1 = rn.normal();
        const double z2 = rn.normal();
        double dx = sx * z1, dy = sy * (rho * z1 + cross * z2);
        if (eighths) {
            dx = std::round(dx * 8) / 8;
            dy = std::round(dy * 8) / 8;
        }
        file.data.row(i)[0] = mx + dx;
        file.data.row(i)[1] = my + dy;
    }
    file.summary = Summarise(file.data);
    return file;
}

// The pairs less the shift, each difference exact.
DataFile Shifted(const DataFile& file, const DataShift& shift)
{
    DataFile twin{"/data/twin.txt", DataSet(file.data.n()), {}};
    for (int i = 0; i < file.data.n(); ++i) {
        twin.data.row(i)[0] = file.data.row(i)[0] - shift.x;
        twin.data.row(i)[1] = file.data.row(i)[1] - shift.y;
    }
    twin.summary = Summarise(twin.data);
    return twin;
}

// Every sampler's chains and counters as the observer saw them.
struct SeenRun {
    std::vector<std::vector<double>> chains;
    std::vector<int> accepted;
};

SeenRun Observed(const DataFile& file, RunResult& result, LinesSink& out)
{
    SeenRun seen;
    RunHooks hooks;
    hooks.observer = [&seen](const SamplerRun& run) {
        for (Param p : kParams) {
            const double* chain = ChainOf(run.sampler, p).get();
            seen.chains.emplace_back(chain, chain + run.nSimu + 1);
            seen.accepted.push_back(AcceptedOf(run.sampler, p));
        }
    };
    result = TuneAndRun(out, file, hooks);
    return seen;
}

// The report's lines from the first tuning stage block on that name
// neither mean: the figures of the spreads and of rho and the interval
// blocks of sigma1, sigma2 and rho.
std::vector<std::string> WithoutMeans(const std::vector<std::string>& lines)
{
    std::vector<std::string> kept;
    bool stages = false;
    for (const std::string& line : lines) {
        stages = stages || line.rfind("mean1 = ", 0) == 0;
        if (stages && line.find("mean1") == std::string::npos && line.find("mean2") == std::string::npos &&
            line.find("mu1") == std::string::npos && line.find("mu2") == std::string::npos)
            kept.push_back(line);
    }
    return kept;
}

// A run of shifted data is the run of its shifted twin: every sampler's
// sigma1, sigma2 and rho and every counter the same bits, every mu1 and mu2
// the twin's plus the shift, the report's lines of the spreads and rho the
// same. Two data sets: 200 pairs in eighths around 2^20 and 3 * 2^20 (the
// twin in eighths too), and 200 decimal-looking pairs around 10^7, whose
// twin holds the exact differences. Without the shift neither matches its
// twin, and rho's draws miss the exact posterior.
TEST(TuneAndRun, ShiftedDataGiveTheirTwinsFigures)
{
    const struct {
        const char* name;
        DataFile file;
        DataShift shift;
    } rows[] = {
        {"eighths around 2^20", NormalPairs(200, 1048576, 2, 3145728, 3, 0.6, true), {1048576, 3145728}},
        {"200 pairs around 10^7", NormalPairs(200, 1e7, 1, 1e7, 1, 0.4, false), {1e7, 1e7}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const DataShift shift = SamplerShift(row.file.data, row.file.summary);
        ASSERT_EQ(shift.x, row.shift.x);
        ASSERT_EQ(shift.y, row.shift.y);
        const DataFile twin = Shifted(row.file, shift);
        ASSERT_FALSE(SamplerShift(twin.data, twin.summary).Any());

        RunResult result, twinResult;
        LinesSink out, twinOut;
        const SeenRun seen = Observed(row.file, result, out);
        const SeenRun twinSeen = Observed(twin, twinResult, twinOut);
        ASSERT_EQ(result.end, RunEnd::Done);
        EXPECT_EQ(result.shift.x, shift.x);
        EXPECT_EQ(result.stages, twinResult.stages);
        EXPECT_EQ(seen.accepted, twinSeen.accepted);
        ASSERT_EQ(seen.chains.size(), twinSeen.chains.size());
        for (std::size_t c = 0; c < seen.chains.size(); ++c) {
            const double by = c % 5 == 0 ? shift.x : c % 5 == 1 ? shift.y : 0;
            ASSERT_EQ(seen.chains[c].size(), twinSeen.chains[c].size());
            for (std::size_t i = 0; i < seen.chains[c].size(); ++i) {
                const double expected = by == 0 ? twinSeen.chains[c][i] : twinSeen.chains[c][i] + by;
                ASSERT_TRUE(SameBits(seen.chains[c][i], expected))
                    << "sampler " << c / 5 << ", parameter " << c % 5 << ", entry " << i;
            }
        }
        for (Param p : kParams) {
            const double by = p == Param::Mu1 ? shift.x : p == Param::Mu2 ? shift.y : 0;
            EXPECT_TRUE(SameBits(result.means[p], by == 0 ? twinResult.means[p] : twinResult.means[p] + by));
            EXPECT_TRUE(SameBits(result.widths[p], twinResult.widths[p]));
        }
        EXPECT_EQ(WithoutMeans(out.lines), WithoutMeans(twinOut.lines));

        const RhoPosterior exact = ExactRhoPosterior(row.file.data.n(), row.file.summary.r);
        const std::vector<double>& rho = result.posterior.Sorted(Param::Rho);
        EXPECT_NEAR(rho[rho.size() / 2], exact.median, 0.01);
    }
}

TEST(ShiftNotice, SaysWhichShiftWasUsed)
{
    const struct {
        const char* name;
        DataShift shift;
        DataErrorCode code;
        std::vector<std::string> values;
    } rows[] = {
        {"first", {500000, 0}, DataErrorCode::ShiftedFirst, {"/data/gps.txt", "500000"}},
        {"second", {0, 1.5e-7}, DataErrorCode::ShiftedSecond, {"/data/gps.txt", "1.5E-07"}},
        {"both", {500000, 4500000}, DataErrorCode::ShiftedBoth, {"/data/gps.txt", "500000", "4500000"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const DataError notice = ShiftNotice("/data/gps.txt", row.shift);
        EXPECT_EQ(notice.code, row.code);
        EXPECT_EQ(notice.values, row.values);
    }
    EXPECT_EQ(ShiftNotice("/data/gps.txt", {500000, 4500000}).message,
              "The data file \"/data/gps.txt\": the values are large compared with their spread, so the sums "
              "the likelihood is computed from would lose the spread. The chains work from each value of the "
              "first variable less 500000 and of the second less 4500000, and add 500000 back to every draw "
              "of mu1 and 4500000 to every draw of mu2; the report lists the data as read.");
}

}  // namespace
}  // namespace Kestrane
