// CSV and TSV input through the batch tool: each table gives, byte for byte,
// the report of the same pairs written in the marker format, whatever its
// delimiter, header, encoding, quoting, missing values and extra columns.
// Only the header line differs, since it names the data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchTool.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16.h"
#include "text/Cp932.h"

namespace Kestrane {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::ToUtf16;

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
    int dropped;                    // rows the tool reports as left out
    std::string columns;            // what the tool says of the columns it took, after "The data file "PATH""
    const char* leftOutLines = "";  // where the rows left out begin, as the tool names them
};

void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kBom = "\xEF\xBB\xBF";

const std::string kXY = ": x and y are its columns \"x\" and \"y\".";
const std::string kNoHeader = " has no header row: x and y are its columns 1 and 2.";
const std::string kFirstRowNumbers =
    "\nColumn 1 holds row numbers (it has no name, or 1, 2, 3, ... in order) and was left out.";

// The pairs with a first column that numbers them, as R and pandas write it.
std::string Numbered(const std::string& rows, int first, bool quoted)
{
    std::string numbered;
    int i = first;
    for (std::size_t start = 0; start < rows.size();) {
        const std::size_t end = rows.find('\n', start) + 1;
        const std::string number = std::to_string(i++);
        numbered += (quoted ? "\"" + number + "\"" : number) + "," + rows.substr(start, end - start);
        start = end;
    }
    return numbered;
}

// Excel's export of a survey: student numbers, names and sexes as text,
// two scores, and whatever `more` adds to each row under `header`.
std::string ExcelExport(const std::string& header = "", const std::function<std::string(int)>& more = {})
{
    std::string table = "学籍番号,氏名,性別,不安得点,抑うつ得点" + header + "\n";
    int i = 0;
    for (const auto& pair : kPairs) {
        table += std::to_string(2023001 + i) + ",名前" + std::to_string(i) + "," + (i % 2 ? "女" : "男") +
                 "," + pair[0] + "," + pair[1] + (more ? more(i) : std::string()) + "\n";
        ++i;
    }
    return table;
}

const std::string kExcelColumns = ": x and y are its columns \"不安得点\" and \"抑うつ得点\".\nColumn "
                                  "\"学籍番号\" was left out: its name says "
                                  "that it identifies the rows (an ID or a number), not a measure.";

std::vector<TableCase> TableCases()
{
    const std::string comma = Rows("", ",", "", "\n");
    const std::string tab = Rows("", "\t", "", "\n");
    const std::string hw = ": x and y are its columns \"height\" and \"weight\".";
    return {
        {"CommaWithHeader", "pairs.csv", "height,weight\n" + comma, {}, 0, hw},
        {"CommaWithoutHeader", "pairs.csv", comma, {}, 0, kNoHeader},
        {"CrLfLineEnds", "pairs.csv", "x,y\r\n" + Rows("", ",", "", "\r\n"), {}, 0, kXY},
        {"CrLineEnds", "pairs.csv", "x,y\r" + Rows("", ",", "", "\r"), {}, 0, kXY},
        {"Utf8WithBom",
         "pairs.csv",
         kBom + "身長,体重\n" + comma,
         {},
         0,
         ": x and y are its columns \"身長\" and \"体重\"."},
        {"Utf8JapaneseHeaderByName",
         "pairs.csv",
         "体重,身長\n" + Rows("", ",", "", "\n"),
         {"--columns", "体重,身長"},
         0,
         ""},
        {"Cp932Header",
         "pairs.csv",
         Utf8ToCp932("身長（cm）,体重（kg）\r\n") + Rows("", ",", "", "\r\n"),
         {},
         0,
         ": x and y are its columns \"身長（cm）\" and \"体重（kg）\"."},
        {"Cp932HeaderByName",
         "pairs.csv",
         Utf8ToCp932("体重,身長\r\n") + Rows("", ",", "", "\r\n"),
         {"--columns=体重,身長"},
         0,
         ""},
        {"TabSeparatedTsv", "pairs.tsv", "x\ty\n" + tab, {}, 0, kXY},
        {"TabWithCommaDecimals", "pairs.tsv", "x\ty\n" + Rows("", "\t", "", "\n", true), {}, 0, kXY},
        {"Utf16LittleEndianWithMark",
         "pairs.tsv",
         ToUtf16("身長\t体重\r\n" + Rows("", "\t", "", "\r\n", true), false, true),
         {},
         0,
         ": x and y are its columns \"身長\" and \"体重\"."},
        {"Utf16BigEndianWithMark", "pairs.tsv", ToUtf16("x\ty\n" + tab, true, true), {}, 0, kXY},
        {"QuoteInsideATabHeaderField",
         "pairs.tsv",
         "h (\")\tw\n" + tab,
         {},
         0,
         ": x and y are its columns \"h (\")\" and \"w\"."},
        {"QuotedNumbersAndNames", "pairs.csv", "\"x\",\"y\"\n" + Rows("\"", "\",\"", "\"", "\n"), {}, 0, kXY},
        {"QuotedTextWithDelimiterQuoteAndLineEnd",
         "pairs.csv",
         "name,x,y\n" + Rows("\"Sato, \"\"Ken\"\"\nJr.\",", ",", "", "\n"),
         {},
         0,
         kXY},
        {"MissingValuesDropped", "pairs.csv", "x,y\n" + WithMissingRows(comma), {}, 4, kXY, "2, 4, 5, 6"},
        {"SemicolonWithCommaDecimals", "pairs.csv", "x;y\n" + Rows("", ";", "", "\n", true), {}, 0, kXY},
        {"SemicolonWithFullStops", "pairs.csv", "x;y\n" + Rows("", ";", "", "\n"), {}, 0, kXY},
        {"TextColumnFirst", "pairs.csv", "id,x,y,z\n" + Rows("A1,", ",", ",late", "\n"), {}, 0, kXY},
        {"ExcelExportUtf8WithBom", "survey.csv", kBom + ExcelExport(), {}, 0, kExcelColumns},
        {"ExcelExportCp932", "survey.csv", Utf8ToCp932(ExcelExport()), {}, 0, kExcelColumns},
        {"RowNamesOfRWriteCsv",
         "pairs.csv",
         "\"\",\"height\",\"weight\"\n" + Numbered(comma, 1, true),
         {},
         0,
         hw + kFirstRowNumbers},
        {"IndexOfPandasToCsv",
         "pairs.csv",
         ",x,y\n" + Numbered(comma, 0, false),
         {},
         0,
         kXY + kFirstRowNumbers},
        {"RowNumbersWithoutHeader",
         "pairs.csv",
         Numbered(comma, 1, false),
         {},
         0,
         " has no header row: x and y are its columns 2 and 3." + kFirstRowNumbers},
        {"ColumnsByName", "pairs.csv", "z,y,x\n" + Rows("1,", ",", "", "\n"), {"--columns", "y,x"}, 0, ""},
        {"ColumnsByNumber", "pairs.csv", Rows("", ",9,", "", "\n"), {"--columns", "1,3"}, 0, ""},
        {"RowNumbersByNumber",
         "pairs.csv",
         ",x,y\n" + Numbered(comma, 0, false),
         {"--columns", "2,3"},
         0,
         ""},
        {"FormatTableForAnyName", "pairs.txt", "x,y\n" + comma, {"--format", "table"}, 0, kXY},
        {"UpperCaseExtension", "PAIRS.CSV", "x,y\n" + comma, {}, 0, kXY},
        {"FormatMarkerForcesMarkerReading", "pairs.csv", MarkerFile(), {"--format=marker"}, 0, ""},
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
    std::string said;
    if (!c.columns.empty())
        said = "The data file \"" + table + "\"" + c.columns + "\n";
    if (c.dropped > 0) {
        said += "The data file \"" + table + "\": " + std::to_string(c.dropped) +
                " rows lack x or y (an empty field, \"NA\" or \".\") and were left out; " +
                std::to_string(std::size(kPairs)) + " pairs remain. Lines left out: " + c.leftOutLines +
                ".\n";
    }
    EXPECT_EQ(err, said);
}

INSTANTIATE_TEST_SUITE_P(Tables, TableInput, ::testing::ValuesIn(TableCases()),
                         [](const ::testing::TestParamInfo<TableCase>& row) { return row.param.name; });

// The survey's heights and weights beside a counting ID, names, sexes and
// ages, which run up with the rows where `runningAges` asks.
std::string Survey(bool runningAges = false)
{
    std::string survey = "ID,氏名,性別,身長,体重,年齢\n";
    int i = 0;
    for (const auto& pair : kPairs) {
        ++i;
        survey += std::to_string(i) + ",名前" + std::to_string(i) + "," + (i % 2 ? "女" : "男") + "," +
                  pair[0] + "," + pair[1] + "," +
                  std::to_string(runningAges ? 20 + 3 * i : 20 + (7 * i) % 30) + "\n";
    }
    return survey;
}

struct SaidCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> options;
    int status;
    std::string said;  // all of stderr, PATH standing for the table's path
};

void PrintTo(const SaidCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<SaidCase> SaidCases()
{
    const std::string comma = Rows("", ",", "", "\n");
    const std::string unclear = ", so which two are x and y is not clear; name them with --columns, such as ";
    return {
        {"SurveyNeedsColumns",
         Survey(),
         {},
         kBatchUsage,
         "kestrane-batch: The data file \"PATH\" has 3 columns of numbers (\"身長\", \"体重\", \"年齢\")" +
             unclear + "--columns 身長,体重.\n"},
        {"SurveyWithColumns", Survey(), {"--columns", "身長,体重"}, kBatchDone, ""},
        {"SurveyWithAgesThatRunUp",
         Survey(true),
         {},
         kBatchDone,
         "The data file \"PATH\": x and y are its columns \"身長\" and \"体重\"." + kFirstRowNumbers +
             "\nColumn \"年齢\" was left out: its values are distinct whole numbers that run up with the "
             "rows, "
             "as the numbers that identify rows do.\n"},
        {"ExcelExportWithStudentNumbers",
         ExcelExport(),
         {},
         kBatchDone,
         "The data file \"PATH\": x and y are its columns \"不安得点\" and \"抑うつ得点\".\nColumn "
         "\"学籍番号\" "
         "was left out: its name says that it identifies the rows (an ID or a number), not a measure.\n"},
        {"ExcelExportWithAnotherMeasure",
         ExcelExport(",年齢", [](int i) { return "," + std::to_string(20 + (7 * i) % 30); }),
         {},
         kBatchUsage,
         "Column \"学籍番号\" was left out: its name says that it identifies the rows (an ID or a number), "
         "not a "
         "measure.\nkestrane-batch: The data file \"PATH\" has 3 columns of numbers (\"不安得点\", "
         "\"抑うつ得点\", "
         "\"年齢\")" +
             unclear + "--columns 不安得点,抑うつ得点.\n"},
        {"IdentifiersBesideOneMeasure",
         "ID,No,score\n501,7,3.2\n502,3,4.1\n503,9,3.9\n504,1,5.6\n",
         {},
         kBatchUsage,
         "Column \"ID\" was left out: its name says that it identifies the rows (an ID or a number), not a "
         "measure.\nColumn \"No\" was left out: its name says that it identifies the rows (an ID or a "
         "number), "
         "not a measure.\nThe data file \"PATH\": fewer than two of its columns of numbers are measures; the "
         "others (\"ID\", \"No\") look like identifiers of the rows, by their names. Name the columns of x "
         "and y "
         "(with --columns in kestrane-batch).\n"},
        {"IdentifiersChosenByName",
         "ID,No,score\n501,7,3.2\n502,3,4.1\n503,9,3.9\n504,1,5.6\n",
         {"--columns", "No,score"},
         kBatchDone,
         ""},
        {"ThreeColumnsWithoutHeader",
         Rows("", ",", ",30", "\n"),
         {},
         kBatchUsage,
         "kestrane-batch: The data file \"PATH\" has 3 columns of numbers (1, 2, 3)" + unclear +
             "--columns 1,2.\n"},
        {"NamesForTheShell",
         "height (cm),weight (kg),age\n" + Rows("", ",", ",30", "\n"),
         {},
         kBatchUsage,
         "kestrane-batch: The data file \"PATH\" has 3 columns of numbers (\"height (cm)\", \"weight (kg)\", "
         "\"age\")" +
             unclear + "--columns 'height (cm),weight (kg)'.\n"},
        {"NamesThatCannotBeGiven",
         "x,x,a'b\n" + Rows("", ",", ",30", "\n"),
         {},
         kBatchUsage,
         "kestrane-batch: The data file \"PATH\" has 3 columns of numbers (\"x\", \"x\", \"a'b\")" + unclear +
             "--columns x,2.\n"},
        {"TextColumnThenThreeOfNumbers",
         "id,x,y,z\n" + Rows("A1,", ",", ",7", "\n"),
         {},
         kBatchUsage,
         "kestrane-batch: The data file \"PATH\" has 3 columns of numbers (\"x\", \"y\", \"z\")" + unclear +
             "--columns x,y.\n"},
        {"ControlBytesOfTheHeaderEscaped",
         "\"\x1bID\",\"a\x1b[31mb\",\"c\x07\x7f\rd\"\n" + Numbered(comma, 2023001, false),
         {},
         kBatchDone,
         "The data file \"PATH\": x and y are its columns \"a\\x1b[31mb\" and \"c\\x07\\x7f\\rd\".\nColumn "
         "\"\\x1bID\" was left out: its name says that it identifies the rows (an ID or a number), not a "
         "measure.\n"},
        {"ControlBytesOfTheHeaderInTheSuggestion",
         "\"a\x1b[31mb\",\"c\x07"
         "d\",z\n" +
             Rows("", ",", ",30", "\n"),
         {},
         kBatchUsage,
         "kestrane-batch: The data file \"PATH\" has 3 columns of numbers (\"a\\x1b[31mb\", \"c\\x07d\", "
         "\"z\")" +
             unclear + "--columns 1,2.\n"},
        {"YearsForAHeaderAreData",
         "2020,2021\n" + comma,
         {},
         kBatchDone,
         "The data file \"PATH\" has no header row: x and y are its columns 1 and 2.\n"},
        {"FirstRowWithATypo",
         "157.8,4B.9\n" + comma,
         {},
         kBatchRefused,
         "The data file \"PATH\", line 1: the first row mixes a number and a name in the columns of x and y: "
         "as a header row, the number \"157.8\" would be a column name; as data, \"4B.9\" is not a number. "
         "Mend the row so that it holds names only or numbers only.\n"},
        {"Utf16WithoutMark",
         ToUtf16("x\ty\n" + Rows("", "\t", "", "\n"), false, false),
         {},
         kBatchRefused,
         "The data file \"PATH\": the file looks like UTF-16 text without a byte-order mark, which cannot be "
         "read for certain. Save it as UTF-8 (\"CSV UTF-8\" in a spreadsheet) or as UTF-16 with a byte-order "
         "mark (\"Unicode text\").\n"},
    };
}

class TableColumnsSaid : public ::testing::TestWithParam<SaidCase> {
protected:
    TempDir dir;
};

TEST_P(TableColumnsSaid, OnStandardError)
{
    const SaidCase& c = GetParam();
    const std::string table = dir.Write("table.csv", c.bytes);
    const std::string report = dir.File("report.txt");
    std::vector<std::string> args = c.options;
    args.push_back(table);
    args.push_back(report);
    std::string err;
    EXPECT_EQ(RunTool(args, &err), c.status);
    std::string said = c.said;
    for (std::size_t at; (at = said.find("PATH")) != std::string::npos;)
        said.replace(at, 4, table);
    EXPECT_EQ(err, said);
    EXPECT_EQ(std::filesystem::exists(report), c.status == kBatchDone);
}

INSTANTIATE_TEST_SUITE_P(Tables, TableColumnsSaid, ::testing::ValuesIn(SaidCases()),
                         [](const ::testing::TestParamInfo<SaidCase>& row) { return row.param.name; });

// Excel's "Unicode text" is a .txt in UTF-16 with a byte-order mark, tab
// separated, with CR LF and a header row: no marker file begins so, and it
// gives the report of the same table saved as CSV, saying why on stderr.
TEST(TableInputUsage, UnicodeTextOfASpreadsheetIsReadAsTheTableItIs)
{
    TempDir dir;
    const std::string header = "学籍番号\t不安得点\t抑うつ得点\r\n";
    std::string rows;
    int id = 2023001;
    for (const auto& pair : kPairs)
        rows += std::to_string(id++) + "\t" + pair[0] + "\t" + pair[1] + "\r\n";
    std::string err;
    const std::string csv = dir.Write("survey.csv", kBom + header + rows);
    const std::string csvReport = dir.File("csv.report.txt");
    ASSERT_EQ(RunTool({csv, csvReport}, &err), kBatchDone) << err;
    const std::string taken = ": x and y are its columns \"不安得点\" and \"抑うつ得点\".\n";
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "UTF-16 BE" : "UTF-16 LE");
        const std::string text = dir.Write("survey.txt", ToUtf16(header + rows, bigEndian, true));
        const std::string report = dir.File("txt.report.txt");
        ASSERT_EQ(RunTool({text, report}, &err), kBatchDone) << err;
        EXPECT_EQ(AfterHeaderLine(ReadBytes(report)), AfterHeaderLine(ReadBytes(csvReport)));
        const std::string file = "The data file \"" + text + "\"";
        EXPECT_EQ(err.substr(0, err.find('\n') + 1),
                  file + " begins with a UTF-16 byte-order mark, as Excel's \"Unicode text\" does, which no "
                         "file in the marker format can: it is read as a table.\n");
        EXPECT_NE(err.find(file + taken), std::string::npos) << err;
        EXPECT_EQ(RunTool({"--columns", "抑うつ得点,不安得点", text, report}, &err), kBatchDone) << err;
        EXPECT_EQ(RunTool({"--format", "marker", text, report}, &err), kBatchRefused);
        EXPECT_NE(err.find("the file is UTF-16 text"), std::string::npos) << err;
    }
}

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
