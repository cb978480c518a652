#include "report/Report.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "cmmn/NumberFormat.h"
#include "report/ReportWriter.h"
#include "tests/support/LinesSink.h"
#include "tests/support/NumberLocaleScope.h"
#include "tests/support/Outcome.h"
#include "tests/support/TempDir.h"

namespace {

using Kestrane::LineSink;
using Kestrane::Param;
using Kestrane::ParamValues;
using Kestrane::ReportWriter;
using Kestrane::ShortName;
using Kestrane::testing::LinesSink;
using Kestrane::testing::NumberLocaleScope;
using Kestrane::testing::ReadBytes;
using Kestrane::testing::Succeeded;
using Kestrane::testing::TempDir;
using Kestrane::testing::TempFile;
namespace report = Kestrane::report;
using Lines = std::vector<std::string>;

const cmmn::NumberLocale kComma{"de_DE.UTF-8", ",", "-"};

// The pairs (1, 2), (2, 4), (3, 6) with their exact summary m1 = 2, s1 = 1,
// m2 = 4, s2 = 2, r = 1. The data reader refuses this set as perfectly
// correlated, so it never reaches a real report; the writers still must lay
// it out like any other.
const double kRow1[] = {1, 2};
const double kRow2[] = {2, 4};
const double kRow3[] = {3, 6};
const double* const kThreePairs[] = {kRow1, kRow2, kRow3};

void WriteThreePairs(LineSink& out)
{
    report::WriteDataListing(out, kThreePairs, 3);
    report::WriteDataSummary(out, 2, 1, 4, 2, 1);
}

const Lines kThreePairsLines = {
    "",
    "Data...",
    "         1         2",
    "         2         4",
    "         3         6",
    "",
    "Mean1 =    2.00000     SD1 =    1.00000",
    "Mean2 =    4.00000     SD2 =    2.00000",
    "Correlation =    1.00000",
};

TEST(Report, ThreePairListingAndSummary)
{
    LinesSink out;
    WriteThreePairs(out);
    EXPECT_EQ(out.lines, kThreePairsLines);
}

TEST(Report, ThreePairListingInTheFile)
{
    TempFile file;
    ReportWriter out;
    std::string error;
    ASSERT_TRUE(Succeeded(out.Create(file.Path()), error)) << error;
    WriteThreePairs(out);
    ASSERT_TRUE(Succeeded(out.Close(), error)) << error;
    std::string expected;
    for (const std::string& line : kThreePairsLines)
        expected += line + "\r\n";
    EXPECT_EQ(ReadBytes(file.Path()), expected);
}

TEST(Report, HeaderSection)
{
    LinesSink out;
    report::WriteHeaderPath(out, "/home/user/データ.txt");
    report::WriteHeaderCount(out, 120);
    EXPECT_EQ(out.lines, (Lines{"Data file.../home/user/データ.txt", "", "", "Number of data = 120"}));
}

TEST(Report, HeaderPathInCp932)
{
    TempFile file;
    ReportWriter out;
    std::string error;
    ASSERT_TRUE(Succeeded(out.Create(file.Path()), error)) << error;
    report::WriteHeaderPath(out, "/d/データ.txt");
    report::WriteHeaderCount(out, 3);
    ASSERT_TRUE(Succeeded(out.Close(), error)) << error;
    EXPECT_EQ(ReadBytes(file.Path()),
              "Data file.../d/\x83\x66\x81\x5B\x83\x5E.txt\r\n\r\n\r\nNumber of data = 3\r\n");
}

struct ListingCase {
    const char* name;
    double x, y;
    const char* line;
};

// Each value in the general form, right-aligned in ten characters; a longer
// one is written whole and may touch its neighbour.
const ListingCase kListing[] = {
    {"small exponent", 0.00001, 123456, "     1E-05    123456"},
    {"as parsed, not as typed", 1.50, 2e1, "       1.5        20"},
    {"negative", -2.5, -0.0, "      -2.5         0"},
    {"exactly ten", 1234567890, 0.1234567, "1234567890 0.1234567"},
    {"too wide touches", 123456789012345678.0, 1.0 / 3.0, "1.23456789012346E+170.333333333333333"},
};

TEST(Report, DataListingLines)
{
    for (const ListingCase& c : kListing) {
        SCOPED_TRACE(c.name);
        const double row[] = {c.x, c.y};
        const double* const X[] = {row};
        LinesSink out;
        report::WriteDataListing(out, X, 1);
        EXPECT_EQ(out.lines, (Lines{"", "Data...", c.line}));
    }
}

// Values of every kind: integers, short decimals, wide and tiny magnitudes,
// subnormals, negative zero, 17-digit doubles.
std::vector<double> MixedValues(int count)
{
    std::vector<double> v;
    v.reserve(static_cast<std::size_t>(count));
    std::uint64_t state = 12345;
    const auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 11;
    };
    for (int i = 0; i < count; ++i) {
        const std::uint64_t r = next();
        switch (r % 6) {
        case 0:
            v.push_back(static_cast<double>(static_cast<std::int64_t>(r % 2000001) - 1000000));
            break;
        case 1:
            v.push_back(static_cast<double>(r % 10000000) / 1e4 - 500);
            break;
        case 2:
            v.push_back(std::bit_cast<double>(next() | 0x0010000000000000ULL) * ((r & 64) ? -1 : 1));
            break;
        case 3:
            v.push_back(std::bit_cast<double>(next() % 0x0010000000000000ULL));
            break;
        case 4:
            v.push_back((r & 1) ? -0.0 : 1e-5 * static_cast<double>(r % 1000));
            break;
        default:
            v.push_back(static_cast<double>(r) / 3.0);
            break;
        }
    }
    return v;
}

// A large listing is formatted on several threads; its lines, in the point
// locale, the comma locale and one with a non-ASCII minus sign, are those
// of the one-thread loop, through a line sink and through the report file
// (whose block writes are taken only for ASCII text).
TEST(Report, DataListingDoesNotDependOnThreads)
{
    const cmmn::NumberLocale kMinusSign{"fa_IR.UTF-8", ",", "\u2212"};
    const cmmn::NumberLocale locales[] = {cmmn::NumberLocale{}, kComma, kMinusSign};
    for (const int n : {2048, 2049, 3071, 20001}) {
        const std::vector<double> values = MixedValues(2 * n);
        std::vector<const double*> X;
        for (int i = 0; i < n; ++i)
            X.push_back(&values[2 * static_cast<std::size_t>(i)]);
        for (const cmmn::NumberLocale& loc : locales) {
            SCOPED_TRACE(testing::Message() << "n " << n << ", locale " << loc.name);
            const NumberLocaleScope scope(loc);
            LinesSink plain;
            report::WriteDataListing(plain, X.data(), n, 1);
            ASSERT_EQ(plain.lines.size(), static_cast<std::size_t>(n) + 2);
            TempDir dir;
            const std::string plainFile = dir.File("plain.txt");
            {
                ReportWriter out;
                std::string error;
                ASSERT_TRUE(Succeeded(out.Create(plainFile), error)) << error;
                report::WriteDataListing(out, X.data(), n, 1);
                ASSERT_TRUE(Succeeded(out.Close(), error)) << error;
            }
            for (const unsigned threads : {2u, 3u, 8u, 64u}) {
                SCOPED_TRACE(testing::Message() << threads << " threads");
                LinesSink fast;
                report::WriteDataListing(fast, X.data(), n, threads);
                EXPECT_EQ(fast.lines, plain.lines);
                const std::string file = dir.File(std::to_string(threads) + ".txt");
                ReportWriter out;
                std::string error;
                ASSERT_TRUE(Succeeded(out.Create(file), error)) << error;
                report::WriteDataListing(out, X.data(), n, threads);
                ASSERT_TRUE(Succeeded(out.Close(), error)) << error;
                EXPECT_EQ(ReadBytes(file), ReadBytes(plainFile));
            }
        }
    }
}

// A sink that fails while the threads are still formatting: the failure
// comes out of the listing, and no thread is left waiting.
TEST(Report, DataListingPassesASinkFailureOn)
{
    struct FailingSink : LineSink {
        int blocks = 0;
        void WriteLine(std::string_view) override {}
        void WriteLines(std::string_view) override
        {
            if (++blocks == 2)
                throw std::runtime_error("disk gone");
        }
    };
    const int n = 50000;
    const std::vector<double> values = MixedValues(2 * n);
    std::vector<const double*> X;
    for (int i = 0; i < n; ++i)
        X.push_back(&values[2 * static_cast<std::size_t>(i)]);
    FailingSink out;
    EXPECT_THROW(report::WriteDataListing(out, X.data(), n, 8), std::runtime_error);
    EXPECT_EQ(out.blocks, 2);
}

TEST(Report, DataSummaryNegativeAndWide)
{
    LinesSink out;
    report::WriteDataSummary(out, -0.000001, 12345678.123456, -172.25, 0.5, -0.987654321);
    EXPECT_EQ(out.lines, (Lines{"", "Mean1 =    0.00000     SD1 = 12345678.12346",
                                "Mean2 = -172.25000     SD2 =    0.50000", "Correlation =   -0.98765"}));
}

const ParamValues kMeans{1.23456789, -4.5, 2.000005, 0.75, -0.3};
const ParamValues kRates{0.2345, 0.3, 0.5, 0.4999, 1.0};

const Lines kRateLines = {
    "r_acpt_mean1 = 0.23450", "r_acpt_mean2 = 0.30000", "r_acpt_sd1 = 0.50000",
    "r_acpt_sd2 = 0.49990",   "r_acpt_rho = 1.00000",
};

TEST(Report, StageBlock)
{
    LinesSink out;
    report::WriteStageBlock(out, kMeans, kRates, 0);
    Lines expected = {
        "", "mean1 = 1.23457   sd1 = 2.00001", "mean2 = -4.50000   sd2 = 0.75000", "rho = -0.30000", "",
    };
    expected.insert(expected.end(), kRateLines.begin(), kRateLines.end());
    expected.push_back("n_param = 0");
    EXPECT_EQ(out.lines, expected);
}

TEST(Report, MainRunBlock)
{
    LinesSink out;
    report::WriteMainRunStart(out);
    EXPECT_EQ(out.lines, (Lines{"", "Main MCMC started.", ""}));
    report::WriteMainRunResult(out, kMeans, kRates);
    Lines expected = {
        "",
        "Main MCMC started.",
        "",
        "",
        "mean1(sample) = 1.23457   sd1(sample) = 2.00001",
        "mean2(sample) = -4.50000   sd2(sample) = 0.75000",
        "rho(sample)   = -0.30000",
        "",
    };
    expected.insert(expected.end(), kRateLines.begin(), kRateLines.end());
    EXPECT_EQ(out.lines, expected);
}

struct ParamCase {
    Param p;
    const char* interval2;
    const char* interval3;
    const char* density2;
    const char* density3;
};

const ParamCase kParams[] = {
    {Param::Mu1, "Q1(mu1) = 1.00000   Med(mu1) = 2.00000   Q3(mu1) = 3.00000",
     "95% Credible Interval(mu1) = [-0.50000, 4.50000]", "k_w(mu1) = 0.012", "Mod(mu1) = 1.98765"},
    {Param::Sgm1, "Q1(sgm1) = 1.00000   Med(sgm1) = 2.00000   Q3(sgm1) = 3.00000",
     "95% Credible Interval(sgm1) = [-0.50000, 4.50000]", "k_w(sgm1) = 0.012", "Mod(sgm1) = 1.98765"},
    {Param::Mu2, "Q1(mu2) = 1.00000   Med(mu2) = 2.00000   Q3(mu2) = 3.00000",
     "95% Credible Interval(mu2) = [-0.50000, 4.50000]", "k_w(mu2) = 0.012", "Mod(mu2) = 1.98765"},
    {Param::Sgm2, "Q1(sgm2) = 1.00000   Med(sgm2) = 2.00000   Q3(sgm2) = 3.00000",
     "95% Credible Interval(sgm2) = [-0.50000, 4.50000]", "k_w(sgm2) = 0.012", "Mod(sgm2) = 1.98765"},
    {Param::Rho, "Q1(rho) = 1.00000   Med(rho) = 2.00000   Q3(rho) = 3.00000",
     "95% Credible Interval(rho) = [-0.50000, 4.50000]", "k_w(rho) = 0.012", "Mod(rho) = 1.98765"},
};

// Arguments in the order Q1, median, Q3, then the interval's ends; the
// values differ so that a swap shows.
TEST(Report, IntervalBlocks)
{
    for (const ParamCase& c : kParams) {
        SCOPED_TRACE(ShortName(c.p));
        LinesSink out;
        report::WriteIntervalBlock(out, c.p, 1, 2, 3, -0.5, 4.5);
        EXPECT_EQ(out.lines, (Lines{"", c.interval2, c.interval3}));
    }
}

TEST(Report, DensityBlocks)
{
    for (const ParamCase& c : kParams) {
        SCOPED_TRACE(ShortName(c.p));
        LinesSink out;
        report::WriteDensityBlock(out, c.p, 0.012, 1.987654);
        EXPECT_EQ(out.lines, (Lines{"", c.density2, c.density3}));
    }
}

TEST(Report, DensityWidthInGeneralForm)
{
    LinesSink out;
    report::WriteDensityBlock(out, Param::Rho, 0.00005, -0.000004);
    EXPECT_EQ(out.lines, (Lines{"", "k_w(rho) = 5E-05", "Mod(rho) = 0.00000"}));
}

TEST(Report, ShortNames)
{
    EXPECT_EQ(ShortName(Param::Mu1), "mu1");
    EXPECT_EQ(ShortName(Param::Mu2), "mu2");
    EXPECT_EQ(ShortName(Param::Sgm1), "sgm1");
    EXPECT_EQ(ShortName(Param::Sgm2), "sgm2");
    EXPECT_EQ(ShortName(Param::Rho), "rho");
}

TEST(Report, CommaLocale)
{
    NumberLocaleScope comma(kComma);
    LinesSink out;
    const double row[] = {1.5, -0.00001};
    const double* const X[] = {row};
    report::WriteDataListing(out, X, 1);
    report::WriteDataSummary(out, 2, 1, -4.25, 2, 0.5);
    report::WriteIntervalBlock(out, Param::Sgm2, 1, 2, 3, -0.5, 4.5);
    report::WriteDensityBlock(out, Param::Mu2, 0.012, 1.987654);
    report::WriteHeaderCount(out, 100000);
    EXPECT_EQ(out.lines, (Lines{
                             "",
                             "Data...",
                             "       1,5    -1E-05",
                             "",
                             "Mean1 =    2,00000     SD1 =    1,00000",
                             "Mean2 =   -4,25000     SD2 =    2,00000",
                             "Correlation =    0,50000",
                             "",
                             "Q1(sgm2) = 1,00000   Med(sgm2) = 2,00000   Q3(sgm2) = 3,00000",
                             "95% Credible Interval(sgm2) = [-0,50000, 4,50000]",
                             "",
                             "k_w(mu2) = 0,012",
                             "Mod(mu2) = 1,98765",
                             "Number of data = 100000",
                         }));
}

// A locale whose minus sign is U+2212: the lines carry it, and the file
// holds the hyphen-minus, which CP932 has.
TEST(Report, Utf8MinusSignInTheFile)
{
    NumberLocaleScope minus(cmmn::NumberLocale{"sv_SE.UTF-8", ",", "\u2212"});
    LinesSink lines;
    report::WriteDensityBlock(lines, Param::Rho, 0.05, -0.25);
    EXPECT_EQ(lines.lines, (Lines{"", "k_w(rho) = 0,05", "Mod(rho) = \u22120,25000"}));

    TempFile file;
    ReportWriter out;
    std::string error;
    ASSERT_TRUE(Succeeded(out.Create(file.Path()), error)) << error;
    report::WriteDensityBlock(out, Param::Rho, 0.05, -0.25);
    ASSERT_TRUE(Succeeded(out.Close(), error)) << error;
    EXPECT_EQ(ReadBytes(file.Path()), "\r\nk_w(rho) = 0,05\r\nMod(rho) = -0,25000\r\n");
}

struct SectionCase {
    const char* name;
    void (*write)(LineSink& out);
};

// Every section of a report in file order, as a run writes them.
const SectionCase kSections[] = {
    {"header path", [](LineSink& out) { report::WriteHeaderPath(out, "/data/pairs.txt"); }},
    {"header count", [](LineSink& out) { report::WriteHeaderCount(out, 3); }},
    {"data listing", [](LineSink& out) { report::WriteDataListing(out, kThreePairs, 3); }},
    {"data summary", [](LineSink& out) { report::WriteDataSummary(out, 2, 1, 4, 2, 1); }},
    {"stage block",
     [](LineSink& out) {
         report::WriteStageBlock(out, {1, 2, 3, 4, 0.5}, {0.4, 0.4, 0.4, 0.4, 0.4}, 0);
     }},
    {"main run start", [](LineSink& out) { report::WriteMainRunStart(out); }},
    {"main run result",
     [](LineSink& out) {
         report::WriteMainRunResult(out, {1, 2, 3, 4, 0.5}, {0.4, 0.4, 0.4, 0.4, 0.4});
     }},
    {"interval block", [](LineSink& out) { report::WriteIntervalBlock(out, Param::Mu1, 1, 2, 3, 0.5, 3.5); }},
    {"density block", [](LineSink& out) { report::WriteDensityBlock(out, Param::Rho, 0.01, 0.5); }},
};

// A crash after any section loses none of it: when a section writer returns,
// its lines are in the file, read through a second handle while the writer
// is still open (its 64 KiB buffer would otherwise hold them all).
TEST(Report, EachSectionIsOnDiskWhenItsWriterReturns)
{
    TempFile file;
    ReportWriter out;
    std::string error;
    ASSERT_TRUE(Succeeded(out.Create(file.Path()), error)) << error;
    std::string expected;
    for (const SectionCase& c : kSections) {
        SCOPED_TRACE(c.name);
        LinesSink lines;
        c.write(lines);
        for (const std::string& line : lines.lines)
            expected += line + "\r\n";
        c.write(out);
        EXPECT_EQ(ReadBytes(file.Path()), expected);
    }
    ASSERT_TRUE(Succeeded(out.Close(), error)) << error;
}

}  // namespace
