// A regular file read in chunks on several threads gives what the line
// reader's two passes on one thread give, bit for bit: the same pairs,
// summary and notices, or the same refusal with the same line, words and
// values, whatever the chunk size (so chunk boundaries fall inside CR LF,
// inside a double-byte character, on the markers) and the thread count.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "input/DataReader.h"
#include "tests/support/TempDir.h"
#include "text/Cp932.h"

namespace Kestrane {
namespace {

using testing::TempDir;

const cmmn::NumberLocale kC{};
const cmmn::NumberLocale kGerman{"de_DE", ",", "-"};

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectSameError(const DataError& chunked, const DataError& reference)
{
    EXPECT_EQ(chunked.code, reference.code);
    EXPECT_EQ(chunked.line, reference.line);
    EXPECT_EQ(chunked.values, reference.values);
    EXPECT_EQ(chunked.message, reference.message);
}

void ExpectSameRead(const cmmn::Expected<DataFile, DataError>& chunked,
                    const cmmn::Expected<DataFile, DataError>& reference)
{
    ASSERT_EQ(chunked.has_value(), reference.has_value())
        << (chunked ? reference.error().message : chunked.error().message);
    if (!reference) {
        ExpectSameError(chunked.error(), reference.error());
        return;
    }
    const DataFile& a = *chunked;
    const DataFile& b = *reference;
    EXPECT_EQ(a.path, b.path);
    ASSERT_EQ(a.data.n(), b.data.n());
    for (int i = 0; i < a.data.n(); ++i) {
        ASSERT_TRUE(SameBits(a.data.X()[i][0], b.data.X()[i][0]) &&
                    SameBits(a.data.X()[i][1], b.data.X()[i][1]))
            << "row " << i;
        ASSERT_EQ(a.data.X()[i], a.data.row(i));
    }
    const double sa[] = {a.summary.m1, a.summary.s1, a.summary.m2, a.summary.s2, a.summary.r};
    const double sb[] = {b.summary.m1, b.summary.s1, b.summary.m2, b.summary.s2, b.summary.r};
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(SameBits(sa[k], sb[k])) << "summary " << k;
    ASSERT_EQ(a.notices.size(), b.notices.size());
    for (std::size_t i = 0; i < a.notices.size(); ++i)
        ExpectSameError(a.notices[i], b.notices[i]);
}

// Pairs in several number forms and separators, the line ends cycling
// through CR LF, LF and CR.
std::string Block(int lines)
{
    std::string bytes;
    const char* const ends[] = {"\r\n", "\n", "\r"};
    for (int i = 1; i <= lines; ++i) {
        const std::string x = std::to_string(i % 97) + "." + std::to_string(i % 89);
        const std::string y = (i % 3 == 0 ? "-" : "") + std::to_string(i % 13) + "e-" + std::to_string(i % 4);
        const char* separator = i % 5 == 0 ? "\x81\x40" : (i % 5 == 1 ? "," : " \t");
        bytes += x + separator + y + (i % 7 == 0 ? " \x93\xfa" : "") + ends[i % 3];
    }
    return bytes;
}

struct ChunkCase {
    const char* name;
    std::string bytes;
    cmmn::NumberLocale loc = kC;
};

std::vector<ChunkCase> Cases()
{
    const std::string title = Utf8ToCp932("身長と体重（2026年）");
    const std::string pairs = "1 2\r\n3 5\r\n4 9\r\n";
    const std::string longLine = "7 8 " + std::string(70000, 'z') + "\r\n";
    return {
        {"CR LF", title + "\r\n/ start\r\n" + pairs + "/ end\r\nafter\r\n"},
        {"LF", "/\n1 2\n3 5\n4 9\n/\n"},
        {"CR", "/\r1 2\r3 5\r4 9\r/\r"},
        {"no final line end", "/\r\n1 2\r\n3 5\r\n4 9\r\n/ end"},
        {"marker line ends the file", "/\r\n1 2\r\n3 5\r\n4 9\r\n/"},
        {"mixed ends and separators", "x\r/\n" + Block(300) + "/\r\n"},
        {"double-byte characters", "/\r\n1\x81\x40"
                                   "2\r\n3\x81\x40\x81\x40"
                                   "5 \x93\xfa\x96\x7b\r\n4 9\r\n/\r\n"},
        {"text after the end marker", "/\r\n" + pairs + "/\r\n\x85\x40\r\n\r\n" + longLine},
        {"empty lines before the start", "\r\n\n\r/\r\n" + pairs + "/\r\n"},
        {"a line longer than kept whole", "/\r\n" + pairs + longLine + "/\r\n"},
        {"decimal commas", "/\r\n157,8\t48,9\r\n189,1\t94,3\r\n160,2\t54,2\r\n/\r\n"},
        {"decimal commas broken late", "/\r\n157,8\t48,9\r\n189,1\t94,3\r\n160,2\t54,2\r\n155\t62\r\n/\r\n"},
        {"comma locale", "/\r\n172,3 65,2\r\n160,5\t50\r\n181 77,25\r\n/\r\n", kGerman},
        {"empty line", "/\r\n1 2\r\n\r\n3 5\r\n4 9\r\n/\r\n"},
        {"empty line at a LF", "/\n1 2\n\n3 5\n4 9\n/\n"},
        {"separators only", "/\r\n1 2\r\n , \r\n3 5\r\n4 9\r\n/\r\n"},
        {"one field", "/\r\n1 2\r\n3\r\n4 9\r\n/\r\n"},
        {"not a number", "/\r\n" + Block(40) + "3 five\r\n" + Block(40) + "/\r\n"},
        {"first of two bad lines", "/\r\n" + Block(20) + "x 1\r\n" + Block(60) + "y 2\r\n/\r\n"},
        {"full stop in a comma locale", "/\r\n1.5 2\r\n3 5\r\n4 9\r\n/\r\n", kGerman},
        {"full-width digits", "/\r\n1 2\r\n3 \x82\x54\r\n4 9\r\n/\r\n"},
        {"too large", "/\r\n1e400 2\r\n3 5\r\n4 9\r\n/\r\n"},
        {"bad code page 932", "/\r\n" + Block(30) + "3 \x85\x40\r\n" + Block(30) + "/\r\n"},
        {"lead byte before the line end", "/\r\n1 2\r\n3 \x81\r\n4 9\r\n/\r\n"},
        {"encoding judged before the numbers", "/\r\n1 x\r\n3 5\r\n4 \x85\x40\r\n/\r\n"},
        {"count judged before the numbers", "/\r\n1 x\r\n3 5\r\n/\r\n"},
        {"no start marker", "1 2\r\n3 4\r\n"},
        {"empty file", ""},
        {"no end marker", "title\r\n/\r\n" + pairs},
        {"no end marker, no final line end", "/\r\n1 2\r\n3 5\r\n4 9"},
        {"two pairs", "/\r\n1 2\r\n3 5\r\n/\r\n"},
        {"one pair", "/\r\n1 2\r\n/\r\n"},
        {"no pairs", "/\r\n/\r\n"},
        {"no spread", "/\r\n1 2\r\n1 5\r\n1 9\r\n/\r\n"},
        {"collinear", "/\r\n1 3\r\n2 5\r\n3 7\r\n/\r\n"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF/\r\n" + pairs + "/\r\n"},
        {"UTF-16", std::string("/\0\r\0\n\0"
                               "1\0 \0"
                               "2\0\r\0\n\0"
                               "3\0 \0"
                               "5\0\r\0\n\0/\0\r\0\n\0",
                               30)},
        {"a table without markers", "x\ty\r\n1\t2\r\n3\t5\r\n4\t9\r\n"},
        {"a long line that is bad", "/\r\n" + pairs + "7 " + std::string(70000, 'z') + "\r\n/\r\n"},
    };
}

void PrintTo(const ChunkCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChunkedRead : public ::testing::TestWithParam<ChunkCase> {
protected:
    TempDir dir;
};

TEST_P(ChunkedRead, GivesWhatTheLineReaderGives)
{
    const ChunkCase& c = GetParam();
    const std::string path = dir.Write("data.txt", c.bytes);
    ReadPlan reference;
    reference.oneThread = true;
    const auto expected = ReadDataFile(path, c.loc, {}, reference);
    for (const std::size_t chunk : {1, 2, 3, 5, 8, 13, 64, 1 << 18}) {
        for (const unsigned threads : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE("chunks of " + std::to_string(chunk) + " bytes, " + std::to_string(threads) +
                         " threads");
            // A budget of the test's own, so that the threads asked for are
            // had whatever else runs in the process.
            cmmn::ThreadBudget budget(threads);
            ReadPlan plan;
            plan.chunkBytes = chunk;
            plan.threads = threads;
            plan.budget = &budget;
            ExpectSameRead(ReadDataFile(path, c.loc, {}, plan), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ChunkedRead, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ChunkCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// A block of many chunks on many threads, valid and with bad lines deep
// inside: the first in file order is the one refused.
TEST(ChunkedReadLarge, GivesWhatTheLineReaderGives)
{
    TempDir dir;
    const std::string block = Block(20000);
    const std::string contents[] = {
        "title\r\n/ start\r\n" + block + "/ end\r\n",
        "/\r\n" + block + "x 1\r\n" + block + "y 1\r\n" + block + "/\r\n",
        "/\r\n" + block + block + "4 \x85\x40\r\n" + block + "/\r\n",
        "/\r\n" + block + block,
    };
    ReadPlan reference;
    reference.oneThread = true;
    for (const std::string& bytes : contents) {
        const std::string path = dir.Write("data.txt", bytes);
        const auto expected = ReadDataFile(path, kC, {}, reference);
        for (const std::size_t chunk : {4093, 65536, 1 << 18}) {
            for (const unsigned threads : {1u, 2u, 4u}) {
                SCOPED_TRACE(std::to_string(chunk) + " bytes, " + std::to_string(threads) + " threads");
                cmmn::ThreadBudget budget(threads);
                ReadPlan plan;
                plan.chunkBytes = chunk;
                plan.threads = threads;
                plan.budget = &budget;
                ExpectSameRead(ReadDataFile(path, kC, {}, plan), expected);
                // Every thread taken for the passes is given back.
                EXPECT_EQ(budget.Spare(), threads - 1);
            }
        }
    }
}

}  // namespace
}  // namespace Kestrane
