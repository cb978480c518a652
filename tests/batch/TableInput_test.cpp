// CSV and TSV input through the batch tool: each table gives, byte for byte,
// the report of the same pairs written in the marker format, whatever its
// delimiter, header, encoding, quoting, missing values and extra columns.
// Only the header line differs, since it names the data file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchTool.h"
#include "report/Cp932.h"
#include "tests/support/TempDir.h"

namespace Kestrane {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// The pairs every table below holds, in this order, as the marker file has
// them.
const char* const kPairs[][2] = {
    {"157.8", "48.9"}, {"189.1", "94.3"}, {"160.0", "54.2"}, {"155.4", "62.7"},
    {"157.5", "48.9"}, {"161.5", "35.5"}, {"173.6", "82.9"}, {"151.9", "50.8"},
};

std::string MarkerFile()
{
    std::string text = "heights and weights\r\n/ start\r\n";
    for (const auto& pair : kPairs)
        text += std::string(pair[0]) + "\t" + pair[1] + "\r\n";
    return text + "/ end\r\n";
}

// The pairs as table rows: each row is `before` + x + `between` + y +
// `after`, with the comma turned into the decimal separator when asked.
std::string Rows(const std::string& before, const std::string& between, const std::string& after,
                 const std::string& lineEnd, bool decimalComma = false)
{
    std::string rows;
    for (const auto& pair : kPairs) {
        std::string x = pair[0], y = pair[1];
        if (decimalComma) {
            x[x.find('.')] = ',';
            y[y.find('.')] = ',';
        }
        rows += before + x + between + y + after + lineEnd;
    }
    return rows;
}

std::string WithMissingRows(const std::string& rows)
{
    // An empty x, "NA" for y, a lone "." and a row that stops before y.
    return ",50.0\n" + rows.substr(0, rows.find('\n') + 1) + "170.2,NA\n.,60.1\n171.0\n" +
           rows.substr(rows.find('\n') + 1);
}

struct TableCase {
    const char* name;
    const char* fileName;
    std::string bytes;
    std::vector<std::string> options;
    int dropped;  // rows the tool reports as left out
    const char* leftOutLines = "";  // where they begin, as the tool names them
};

void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kBom = "\xEF\xBB\xBF";

std::vector<TableCase> TableCases()
{
    const std::string comma = Rows("", ",", "", "\n");
    return {
        {"CommaWithHeader", "pairs.csv", "height,weight\n" + comma, {}, 0},
        {"CommaWithoutHeader", "pairs.csv", comma, {}, 0},
        {"CrLfLineEnds", "pairs.csv", "x,y\r\n" + Rows("", ",", "", "\r\n"), {}, 0},
        {"CrLineEnds", "pairs.csv", "x,y\r" + Rows("", ",", "", "\r"), {}, 0},
        {"Utf8WithBom", "pairs.csv", kBom + "身長,体重\n" + comma, {}, 0},
        {"Utf8JapaneseHeaderByName",
         "pairs.csv",
         "体重,身長\n" + Rows("", ",", "", "\n"),
         {"--columns", "体重,身長"},
         0},
        {"Cp932Header",
         "pairs.csv",
         Utf8ToCp932("身長（cm）,体重（kg）\r\n") + Rows("", ",", "", "\r\n"),
         {},
         0},
        {"Cp932HeaderByName",
         "pairs.csv",
         Utf8ToCp932("体重,身長\r\n") + Rows("", ",", "", "\r\n"),
         {"--columns=体重,身長"},
         0},
        {"TabSeparatedTsv", "pairs.tsv", "x\ty\n" + Rows("", "\t", "", "\n"), {}, 0},
        {"QuotedNumbersAndNames", "pairs.csv", "\"x\",\"y\"\n" + Rows("\"", "\",\"", "\"", "\n"), {}, 0},
        {"QuotedTextWithDelimiterQuoteAndLineEnd",
         "pairs.csv",
         "name,x,y\n" + Rows("\"Sato, \"\"Ken\"\"\nJr.\",", ",", "", "\n"),
         {},
         0},
        {"MissingValuesDropped", "pairs.csv", "x,y\n" + WithMissingRows(comma), {}, 4, "2, 4, 5, 6"},
        {"SemicolonWithCommaDecimals", "pairs.csv", "x;y\n" + Rows("", ";", "", "\n", true), {}, 0},
        {"SemicolonWithFullStops", "pairs.csv", "x;y\n" + Rows("", ";", "", "\n"), {}, 0},
        {"TextColumnFirst", "pairs.csv", "id,x,y,z\n" + Rows("A1,", ",", ",7", "\n"), {}, 0},
        {"ColumnsByName", "pairs.csv", "z,y,x\n" + Rows("1,", ",", "", "\n"), {"--columns", "y,x"}, 0},
        {"ColumnsByNumber", "pairs.csv", Rows("", ",9,", "", "\n"), {"--columns", "1,3"}, 0},
        {"FormatTableForAnyName", "pairs.txt", "x,y\n" + comma, {"--format", "table"}, 0},
        {"UpperCaseExtension", "PAIRS.CSV", "x,y\n" + comma, {}, 0},
        {"FormatMarkerForcesMarkerReading", "pairs.csv", MarkerFile(), {"--format=marker"}, 0},
    };
}

// The report without its header line, which names the data file.
std::string AfterHeaderLine(const std::string& report)
{
    const std::size_t end = report.find("\r\n");
    return end == std::string::npos ? report : report.substr(end);
}

int RunTool(std::vector<std::string> args, std::string* err)
{
    std::ostringstream out, errors;
    const int status = RunBatch(args, out, errors);
    *err = errors.str();
    return status;
}

class TableInput : public ::testing::TestWithParam<TableCase> {
protected:
    TempDir dir;
};

TEST_P(TableInput, GivesTheReportOfTheSamePairsInMarkerFormat)
{
    const TableCase& c = GetParam();
    std::string err;
    const std::string markerReport = dir.File("marker.report.txt");
    ASSERT_EQ(RunTool({dir.Write("pairs-marker.txt", MarkerFile()), markerReport}, &err), 0) << err;

    const std::string table = dir.Write(c.fileName, c.bytes);
    const std::string tableReport = dir.File("table.report.txt");
    std::vector<std::string> args = c.options;
    args.push_back(table);
    args.push_back(tableReport);
    ASSERT_EQ(RunTool(args, &err), 0) << err;

    EXPECT_EQ(AfterHeaderLine(ReadBytes(tableReport)), AfterHeaderLine(ReadBytes(markerReport)));
    EXPECT_EQ(ReadBytes(tableReport).rfind("Data file..." + table + "\r\n", 0), 0u);
    if (c.dropped == 0) {
        EXPECT_EQ(err, "");
    } else {
        EXPECT_EQ(err, "The data file \"" + table + "\": " + std::to_string(c.dropped) +
                           " rows lack x or y (an empty field, \"NA\" or \".\") and were left out; " +
                           std::to_string(std::size(kPairs)) +
                           " pairs remain. Lines left out: " + c.leftOutLines + ".\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, TableInput, ::testing::ValuesIn(TableCases()),
                         [](const ::testing::TestParamInfo<TableCase>& row) { return row.param.name; });

TEST(TableInputUsage, ColumnsOfAMarkerFileAreBadUsage)
{
    TempDir dir;
    std::string err;
    const std::string data = dir.Write("pairs.txt", MarkerFile());
    EXPECT_EQ(RunTool({"--columns", "1,2", data, dir.File("r.txt")}, &err), kBatchUsage);
    EXPECT_EQ(RunTool({"--format", "xlsx", data, dir.File("r.txt")}, &err), kBatchUsage);
    EXPECT_NE(err.find("unknown format \"xlsx\""), std::string::npos) << err;
}

TEST(TableInputUsage, TextWithoutMarkersIsStillRefusedAsMarkerFormat)
{
    TempDir dir;
    std::string err;
    const std::string data = dir.Write("pairs.txt", "x,y\n" + Rows("", ",", "", "\n"));
    EXPECT_EQ(RunTool({data, dir.File("r.txt")}, &err), kBatchRefused);
    EXPECT_NE(err.find("no start marker was found"), std::string::npos) << err;
}

}  // namespace
}  // namespace Kestrane
