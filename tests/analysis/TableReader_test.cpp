#include "analysis/TableReader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"

namespace Kestrane {
namespace {

using testing::TempDir;

TEST(FormatOfPath, TablesByTheirExtensionInAnyCase)
{
    const struct {
        const char* path;
        DataFormat format;
    } cases[] = {
        {"pairs.csv", DataFormat::Table},   {"PAIRS.CSV", DataFormat::Table},
        {"a/b.Tsv", DataFormat::Table},     {"pairs.txt", DataFormat::Marker},
        {"csv", DataFormat::Marker},        {"pairs.csv.txt", DataFormat::Marker},
        {"pairs.xcsv", DataFormat::Marker}, {"pairs", DataFormat::Marker},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FormatOfPath(c.path), c.format);
    }
}

struct RefusalCase {
    const char* name;
    std::string bytes;
    const char* columns;
    std::string expected;  // the message after "The data file "PATH""
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kThreePairs = "1,2\n2,5\n3,4\n";

class TableRefusal : public ::testing::TestWithParam<RefusalCase> {
protected:
    TempDir dir;
};

TEST_P(TableRefusal, NamesTheCause)
{
    const RefusalCase& c = GetParam();
    const std::string path = dir.Write("table.csv", c.bytes);
    const auto read = ReadTableFile(path, c.columns);
    ASSERT_TRUE(std::holds_alternative<DataError>(read));
    EXPECT_EQ(std::get<DataError>(read).message, "The data file \"" + path + "\"" + c.expected);
}

const RefusalCase kRefusals[] = {
    {"QuoteNeverCloses", "x,y\n1,2\n\"3,4\n5,6\n", "",
     ", line 3: a quoted field begins here and its closing quote never comes."},
    {"TextInAChosenColumn", "x,y\n1,2\n2,abc\n3,4\n", "",
     ", line 3: \"abc\" in column \"y\" is not a number."},
    {"CommaDecimalsInACommaTable", "x;y\n1.5;2\n2,5;3\n3;4\n", "",
     ", line 2: \"1.5\" in column \"x\" is not a number; the other numbers of this table have the comma as "
     "decimal separator."},
    {"CommaDecimalsInATabTable", "x\ty\n1,5\t2\n2\t3\n3\t4\n", "",
     ", line 2: \"1,5\" in column \"x\" is not a number; outside a table separated by semicolons, numbers "
     "have the full stop as decimal separator."},
    {"TooFewPairsLeftAfterMissingValues", "x,y\n1,2\n2,NA\n.,3\n3,4\n", "",
     ": it holds 2 pairs with both values in columns \"x\" and \"y\"; at least 3 are needed to estimate a "
     "correlation."},
    {"OneNumericColumn", "name,x\na,1\nb,2\nc,3\n", "",
     ": it has 1 column of numbers; two are needed, x and y."},
    {"UnknownColumnName", "x,y\n" + kThreePairs, "x,z",
     ": it has no column \"z\"; its columns are \"x\", \"y\"."},
    {"ColumnNumberBeyondTheLast", kThreePairs, "1,3", ": it has no column \"3\"; its columns are 1, 2."},
    {"SameColumnTwice", "x,y\n" + kThreePairs, "x,1", ": x and y name the same column, \"x\"."},
    {"ColumnsNotTwo", "x,y\n" + kThreePairs, "x",
     ": the columns \"x\" are not two names or numbers separated by a comma."},
    {"NeitherUtf8NorCp932", "x,y\n1,2\n\x81\x20,3\n", "",
     ": the file is neither UTF-8 nor Shift-JIS (code page 932) text."},
    {"NoSpreadAsInEveryDataFile", "1,2\n1,3\n1,4\n", "",
     ": the first variable has no spread: all its values are equal."},
    {"CollinearAsInEveryDataFile", "1,3\n2,5\n3,7\n", "",
     ": the two variables are perfectly correlated (the points lie on a straight line), so there is no "
     "correlation to estimate."},
};

INSTANTIATE_TEST_SUITE_P(Tables, TableRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& row) { return row.param.name; });

TEST(ReadTable, HeaderNumericColumnsAndDelimiter)
{
    TempDir dir;
    const auto read = ReadTable(dir.Write("t.tsv", "id\tx\tnote\ty\nA\t1\tlate\t2\nB\tNA\t\t3\n"));
    ASSERT_TRUE(std::holds_alternative<Table>(read));
    const Table& table = std::get<Table>(read);
    EXPECT_EQ(table.delimiter, '\t');
    EXPECT_EQ(table.header, (std::vector<std::string>{"id", "x", "note", "y"}));
    EXPECT_EQ(table.numericColumns, (std::vector<int>{1, 3}));
    ASSERT_EQ(table.records.size(), 2u);
    EXPECT_EQ(table.records[1].line, 3);
    EXPECT_EQ(ColumnLabel(table, 3), "y");
}

}  // namespace
}  // namespace Kestrane
