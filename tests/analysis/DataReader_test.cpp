#include "analysis/DataReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "report/Cp932.h"
#include "tests/support/TempDir.h"

namespace Kestrane {
namespace {

using testing::TempDir;

const cmmn::NumberLocale kC{};
const cmmn::NumberLocale kGerman{"de_DE", ",", "-"};

// Three non-collinear pairs that any reading case can append to.
const char* const kMorePairs = "3 5\r\n4 9\r\n";

struct SeekCase {
    const char* name;
    const char* line;
    int pos;
    const char* expected;
};

TEST(SeekStr, CutsAtFiveSeparatorsAndSkipsEmptyPieces)
{
    const SeekCase cases[] = {
        {"comma", "1.5,2.5", 1, "2.5"},
        {"blanks", "1.5    2.5", 1, "2.5"},
        {"tab", "1.5\t2.5", 1, "2.5"},
        {"ideographic space",
         "1.5\xE3\x80\x80"
         "2.5",
         1, "2.5"},
        {"slash", "1.5/2.5", 1, "2.5"},
        {"comma with blanks", "1.5 , 2.5", 1, "2.5"},
        {"leading and trailing", "  \t1.5 2.5 ,", 0, "1.5"},
        {"third word ignored", "1.5 2.5 words", 1, "2.5"},
        {"third word itself", "1.5 2.5 words", 2, "words"},
        {"past the end", "1.5 2.5", 2, ""},
        {"empty line", "", 0, ""},
        {"separators only", " ,/\t", 0, ""},
        {"no separator", "abc", 0, "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SeekStr(c.line, c.pos, kC), c.expected);
    }
}

TEST(SeekStr, CommaIsNoSeparatorWhereItIsTheDecimalSeparator)
{
    EXPECT_EQ(SeekStr("172,3 65,2", 0, kGerman), "172,3");
    EXPECT_EQ(SeekStr("172,3 65,2", 1, kGerman), "65,2");
    EXPECT_EQ(SeekStr("172,3/65,2", 1, kGerman), "65,2");
    EXPECT_EQ(SeekStr("172,3 65,2", 1, kC), "3");
}

struct ReadCase {
    const char* name;
    std::string bytes;  // CP932
    std::vector<std::pair<double, double>> rows;
    cmmn::NumberLocale loc = kC;
};

class ReadDataFileTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(ReadDataFileTest, ReadsOnlyTheDataBlock)
{
    const std::string title = Utf8ToCp932("身長と体重（2026年）");
    const ReadCase cases[] = {
        {"preamble and trailing text",
         title + "\r\nmore text\r\n/start\r\n1.5 2.5\r\n" + kMorePairs + "/end\r\n9 9\r\ntrailer\r\n",
         {{1.5, 2.5}, {3, 5}, {4, 9}}},
        {"LF line ends", "/\n1 2\n3 5\n4 9\n/\n", {{1, 2}, {3, 5}, {4, 9}}},
        {"CR line ends", "/\r1 2\r3 5\r4 9\r/", {{1, 2}, {3, 5}, {4, 9}}},
        {"mixed line ends", "x\r/\n1 2\r\n3 5\r4 9\n/\r\n", {{1, 2}, {3, 5}, {4, 9}}},
        {"blank then slash is data",
         "/\r\n /7 8\r\n" + std::string(kMorePairs) + "/\r\n",
         {{7, 8}, {3, 5}, {4, 9}}},
        {"numbers as parsed", "/\r\n1.50 2e1\r\n-3 +5\r\n4. .5E+1\r\n/\r\n", {{1.5, 20}, {-3, 5}, {4, 5}}},
        {"ideographic space and slash",
         "/\r\n1" + Utf8ToCp932("　") + "2\r\n3/5\r\n4 , 9\r\n/\r\n",
         {{1, 2}, {3, 5}, {4, 9}}},
        {"comma decimals",
         "/\r\n172,3 65,2\r\n160,5\t50\r\n181 77,25\r\n/\r\n",
         {{172.3, 65.2}, {160.5, 50}, {181, 77.25}},
         kGerman},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("data.txt", c.bytes);
        auto result = ReadDataFile(path, c.loc);
        const auto* file = std::get_if<DataFile>(&result);
        ASSERT_NE(file, nullptr) << std::get<DataError>(result).message;
        EXPECT_EQ(file->path, path);
        ASSERT_EQ(file->data.n(), static_cast<int>(c.rows.size()));
        for (int i = 0; i < file->data.n(); ++i) {
            EXPECT_EQ(file->data.X()[i][0], c.rows[static_cast<std::size_t>(i)].first) << "row " << i;
            EXPECT_EQ(file->data.X()[i][1], c.rows[static_cast<std::size_t>(i)].second) << "row " << i;
        }
    }
}

TEST_F(ReadDataFileTest, SummaryUsesDivisorsNAndNMinusOne)
{
    const std::string path = dir.Write("data.txt", "/\r\n1 2\r\n2 5\r\n3 5\r\n/\r\n");
    auto result = ReadDataFile(path, kC);
    ASSERT_TRUE(std::holds_alternative<DataFile>(result));
    const DataSummary& s = std::get<DataFile>(result).summary;
    EXPECT_EQ(s.m1, 2.0);
    EXPECT_EQ(s.m2, 4.0);
    EXPECT_EQ(s.s1, 1.0);
    EXPECT_EQ(s.s2, std::sqrt(3.0));
    EXPECT_EQ(s.r, (3.0 / 2.0) / (std::sqrt(3.0) * 1.0));
}

TEST(DataSet, CopiesPointAtTheirOwnRows)
{
    DataSet a(2);
    a.row(1)[0] = 7;
    const DataSet b = a;
    a.row(1)[0] = 8;
    EXPECT_EQ(b.X()[1][0], 7);
    EXPECT_EQ(b.X()[1], b.row(1));
}

struct RefusalCase {
    const char* name;
    std::string bytes;
    int line;             // expected line number, 0 for none
    const char* message;  // part of the expected message
    cmmn::NumberLocale loc = kC;
};

TEST_F(ReadDataFileTest, RefusesInvalidFilesWithAClearMessage)
{
    const RefusalCase cases[] = {
        {"no start marker", "1 2\r\n3 4\r\n", 0, "no start marker"},
        {"empty file", "", 0, "no start marker"},
        {"no end marker", "title\r\n/\r\n1 2\r\n3 5\r\n4 9\r\n", 0, "no end marker"},
        {"empty data line", "/\r\n1 2\r\n\r\n3 5\r\n4 9\r\n/\r\n", 3, "the line is empty"},
        {"separators only", "/\r\n1 2\r\n , \r\n3 5\r\n4 9\r\n/\r\n", 3, "holds no field"},
        {"one field", "/\r\n1 2\r\n3\r\n4 9\r\n/\r\n", 3, "only one field, \"3\""},
        {"not a number", "/\r\n1 2\r\n3 five\r\n4 9\r\n/\r\n", 3, "\"five\" is not a number."},
        {"nan is not a number", "/\r\nnan 2\r\n3 5\r\n4 9\r\n/\r\n", 2, "\"nan\" is not a number"},
        {"hexadecimal", "/\r\n0x10 2\r\n3 5\r\n4 9\r\n/\r\n", 2, "\"0x10\" is not a number"},
        {"full stop in a comma locale", "/\r\n1.5 2\r\n3 5\r\n4 9\r\n/\r\n", 2,
         "\"1.5\" is not a number in the locale in force (de_DE), whose decimal separator is \",\"", kGerman},
        {"bad code page 932", "/\r\n1 2\r\n3 \x85\x40\r\n4 9\r\n/\r\n", 3, "not valid Shift-JIS"},
        {"two pairs", "/\r\n1 2\r\n3 5\r\n/\r\n", 0, "2 pairs between its markers; at least 3"},
        {"no pairs", "/\r\n/\r\n", 0, "0 pairs"},
        {"x without spread", "/\r\n1 2\r\n1 5\r\n1 9\r\n/\r\n", 0, "first variable has no spread"},
        {"y without spread", "/\r\n1 2\r\n3 2\r\n4 2\r\n/\r\n", 0, "second variable has no spread"},
        {"collinear", "/\r\n1 3\r\n2 5\r\n3 7\r\n4 9\r\n7 15\r\n/\r\n", 0, "perfectly correlated"},
        {"anti-collinear", "/\r\n1 -2\r\n2 -4\r\n3 -6\r\n/\r\n", 0, "perfectly correlated"},
        {"spread overflows", "/\r\n1e200 2\r\n-1e200 5\r\n3 9\r\n/\r\n", 0, "its values are too large"},
        {"sums of squares overflow", "/\r\n1e155 2\r\n1.0000000001e155 5\r\n1.0000000003e155 4\r\n/\r\n", 0,
         "sums of squares overflow"},
        {"beyond the double range", "/\r\n1e400 2\r\n3 5\r\n4 9\r\n/\r\n", 2, "\"1e400\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("data.txt", c.bytes);
        auto result = ReadDataFile(path, c.loc);
        const auto* error = std::get_if<DataError>(&result);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->line, c.line);
        EXPECT_NE(error->message.find(c.message), std::string::npos) << error->message;
        EXPECT_EQ(error->message.rfind("The data file \"" + path + "\"", 0), 0u) << error->message;
        if (c.line > 0) {
            EXPECT_NE(error->message.find("line " + std::to_string(c.line) + ":"), std::string::npos);
        }
    }
}

TEST_F(ReadDataFileTest, MissingFileNamesTheReason)
{
    auto result = ReadDataFile(dir.File("absent.txt"), kC);
    ASSERT_TRUE(std::holds_alternative<DataError>(result));
    EXPECT_NE(std::get<DataError>(result).message.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace Kestrane
