/*
 * Checks how tables of data are recognised, parsed, refused and reduced to two columns. Files are
 * written to a temporary directory and read back: ReadTable gives a Table with its delimiter,
 * header and numeric columns, TableRows walks that table's rows, and DefaultColumns and
 * ChooseColumns settle which columns are x and y. ReadTableFile goes the whole way from a path to
 * the data set, or to a refusal whose message is compared word for word. Most checks are rows of
 * case tables run through parameterised fixtures, and the strings that those tables are joined
 * from must be defined above them.
 */
#include "input/TableReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/support/TempDir.h"
#include "tests/support/Utf16.h"

namespace Kestrane {
namespace {

using testing::TempDir;
using testing::ToUtf16;

// Only the path's text matters here; none of these files is created. The last extension decides,
// so "pairs.csv.txt" is a marker file, and it must match whole, so "pairs.xcsv" is one too. A bare
// "csv" has no extension at all.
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

// A .txt is a table where it begins with a UTF-16 byte-order mark, which no
// marker file can; a pipe is never looked into, so its bytes stay unread.
TEST(FormatOfFile, TablesByTheirNameOrTheirUtf16Mark)
{
    TempDir dir;
    // The two flags of ToUtf16 are big-endian order and a leading byte-order mark, in that order,
    // as the case names show.
    const struct {
        const char* name;
        const char* file;
        // UTF-16 text holds zero bytes, so the content has to be a std::string. The single byte FF
        // is only half of a little-endian mark and must not count as one.
        std::string bytes;
        DataFormat format;
    } cases[] = {
        {"UTF-16 LE text", "a.txt", ToUtf16("x\ty\r\n1\t2\r\n", false, true), DataFormat::Table},
        {"UTF-16 BE text", "b.txt", ToUtf16("x\ty\r\n1\t2\r\n", true, true), DataFormat::Table},
        {"UTF-16 without a mark", "c.txt", ToUtf16("x\ty\r\n1\t2\r\n", false, false), DataFormat::Marker},
        {"UTF-8 with a mark", "d.txt", "\xEF\xBB\xBFx,y\n1,2\n", DataFormat::Marker},
        {"marker file", "e.txt", "/\r\n1 2\r\n/\r\n", DataFormat::Marker},
        {"one byte", "f.txt", "\xFF", DataFormat::Marker},
        {"empty", "g.dat", "", DataFormat::Marker},
        {"csv by its name", "h.csv", "/\r\n1 2\r\n/\r\n", DataFormat::Table},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is looked at as well as the bytes: h.csv holds a complete marker file and is
        // still a table.
        EXPECT_EQ(FormatOfFile(dir.Write(c.file, c.bytes)), c.format);
    }
    // A path that cannot be read as a file gives Marker and no error; the refusal is left to the
    // reader that opens it afterwards.
    EXPECT_EQ(FormatOfFile(dir.File("missing.txt")), DataFormat::Marker);
    EXPECT_EQ(FormatOfFile(dir.Path().string()), DataFormat::Marker);
    const std::string fifo = dir.File("fifo.txt");
    // Fatal, because a missing path gives Marker as well: without the pipe the next check would
    // pass and prove nothing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The pipe has no writer. An ordinary blocking open for reading would wait for one, so a
    // change that opens it would show up as a hang rather than a failed check.
    EXPECT_EQ(FormatOfFile(fifo), DataFormat::Marker);
}

// One refused table. The same struct name in the marker files' test does not clash, as both stand
// in unnamed namespaces.
struct RefusalCase {
    const char* name;
    std::string bytes;
    // The user's choice of x and y, as two header names or column numbers from 1, separated by a
    // comma; "" names none. With the header x,y the choice "x,1" therefore means the same column
    // twice.
    const char* columns;
    std::string expected;  // the message after "The data file "PATH""
};

// Keeps the table's bytes out of failure messages, where GoogleTest would otherwise dump the
// object.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

// These three points have spread in both variables and do not lie on one line, so a case built on
// them is refused for its own fault and not for its numbers.
const std::string kThreePairs = "1,2\n2,5\n3,4\n";
// The header line is four bytes long, and substr(4) in a case below cuts exactly that to put
// another header in its place.
const std::string kTabPairs = "x\ty\n1\t2\n2\t5\n3\t4\n";

class TableRefusal : public ::testing::TestWithParam<RefusalCase> {
protected:
    TempDir dir;
};

// The message alone is compared here, not the code or the line field; the line shows only where
// the words mention it.
TEST_P(TableRefusal, NamesTheCause)
{
    const RefusalCase& c = GetParam();
    // The name is table.csv for tab, semicolon and UTF-16 content too. ReadTableFile is called
    // directly, so the extension does not choose the reader.
    const std::string path = dir.Write("table.csv", c.bytes);
    const auto read = ReadTableFile(path, c.columns);
    ASSERT_TRUE(!read.has_value());
    EXPECT_EQ(read.error().message, "The data file \"" + path + "\"" + c.expected);
}

// A table that is not there, or is a folder, is refused in the marker
// files' words, with the system's reason.
TEST(TableRefusal, MissingTableGivesTheSystemsReason)
{
    // A plain TEST has no fixture, so it makes its own directory; the parameterised tests of the
    // same name run under the prefix Tables/.
    TempDir dir;
    const std::string missing = dir.File("missing.csv");
    const auto read = ReadTableFile(missing);
    ASSERT_TRUE(!read.has_value());
    EXPECT_EQ(read.error().message,
              "The data file \"" + missing + "\" cannot be read: No such file or directory.");
}

const RefusalCase kRefusals[] = {
    {"QuoteNeverCloses", "x,y\n1,2\n\"3,4\n5,6\n", "",
     ", line 3: a quoted field begins here and its closing quote never comes."},
    {"TextInAChosenColumn", "x,y\n1,2\n2,abc\n3,4\n", "",
     ", line 3: \"abc\" in column \"y\" is not a number."},
    {"FullStopAmongCommasInASemicolonTable", "x;y\n1.5;2\n2,5;3\n3;4\n", "",
     ": the numbers of the columns of x and y mix two decimal separators: line 2 has the full stop "
     "(\"1.5\"), line 3 the comma (\"2,5\"). Save the table with one decimal separator throughout."},
    {"FullStopAmongCommasInATabTable", "x\ty\n157,8\t48,9\n160,1\t50.2\n170,3\t60,1\n", "",
     ": the numbers of the columns of x and y mix two decimal separators: line 3 has the full stop "
     "(\"50.2\"), line 2 the comma (\"157,8\"). Save the table with one decimal separator throughout."},
    {"CommaDecimalsInACommaSeparatedTable", "x,y\n\"1,5\",2\n2,3\n3,4\n", "",
     ", line 2: \"1,5\" in column \"x\" is not a number; outside a table separated by semicolons, numbers "
     "have the full stop as decimal separator."},
    {"FirstRowMixesANumberAndAName", "157.8,4B.9\n160.1,50.2\n170.3,60.1\n155.0,45.2\n", "",
     ", line 1: the first row mixes a number and a name in the columns of x and y: as a header row, the "
     "number \"157.8\" would be a column name; as data, \"4B.9\" is not a number. Mend the row so that it "
     "holds names only or numbers only."},
    {"FirstRowNanBesideANumber", "nan,1\n160.1,50.2\n170.3,60.1\n155.0,45.2\n", "",
     ", line 1: the first row mixes a number and a name in the columns of x and y: as a header row, the "
     "number \"1\" would be a column name; as data, \"nan\" is not a number. Mend the row so that it holds "
     "names only or numbers only."},
    {"FirstRowMixedInTheColumnsAskedFor", "id,1.5,y\n1,160.1,50.2\n2,170.3,60.1\n3,155.0,45.2\n", "2,3",
     ", line 1: the first row mixes a number and a name in the columns of x and y: as a header row, the "
     "number \"1.5\" would be a column name; as data, \"y\" is not a number. Mend the row so that it holds "
     "names only or numbers only."},
    {"TooFewPairsLeftAfterMissingValues", "x,y\n1,2\n2,NA\n.,3\n3,4\n", "",
     ": it holds 2 pairs with both values in columns \"x\" and \"y\"; at least 3 are needed to estimate a "
     "correlation."},
    {"OneNumericColumn", "name,x\na,1\nb,2\nc,3\n", "",
     ": it has 1 column of numbers; two are needed, x and y."},
    {"RowNumbersBesideOneColumn", "\"\",\"height\"\n\"1\",157.8\n\"2\",160.1\n\"3\",170.3\n", "",
     ": apart from column 1, which holds row numbers (it has no name, or 1, 2, 3, ... in order), it has "
     "fewer than two columns of numbers; two are needed, x and y."},
    {"UnknownColumnName", "x,y\n" + kThreePairs, "x,z",
     ": it has no column \"z\"; its columns are \"x\", \"y\"."},
    {"ColumnNumberBeyondTheLast", kThreePairs, "1,3", ": it has no column \"3\"; its columns are 1, 2."},
    {"SameColumnTwice", "x,y\n" + kThreePairs, "x,1", ": x and y name the same column, \"x\"."},
    {"ColumnsNotTwo", "x,y\n" + kThreePairs, "x",
     ": the columns \"x\" are not two names or numbers separated by a comma."},
    {"NeitherUtf8NorCp932", "x,y\n1,2\n\x81\x20,3\n", "",
     ": the file is neither UTF-8 nor Shift-JIS (code page 932) text."},
    {"Utf16WithoutMark", ToUtf16(kTabPairs, false, false), "",
     ": the file looks like UTF-16 text without a byte-order mark, which cannot be read for certain. Save it "
     "as UTF-8 (\"CSV UTF-8\" in a spreadsheet) or as UTF-16 with a byte-order mark (\"Unicode text\")."},
    {"Utf16BigEndianWithoutMark", ToUtf16("身長\t体重\n" + kTabPairs.substr(4), true, false), "",
     ": the file looks like UTF-16 text without a byte-order mark, which cannot be read for certain. Save it "
     "as UTF-8 (\"CSV UTF-8\" in a spreadsheet) or as UTF-16 with a byte-order mark (\"Unicode text\")."},
    {"Utf16WithAnOddByteAtTheEnd", ToUtf16(kTabPairs, false, true) + "\n", "",
     ": the file begins with the byte-order mark of UTF-16 LE but is not valid UTF-16 LE text."},
    {"Utf16WithALoneSurrogate", ToUtf16("x\ty\n", true, true) + std::string("\xD8\x01\0\n", 4), "",
     ": the file begins with the byte-order mark of UTF-16 BE but is not valid UTF-16 BE text."},
    {"RowWiderThanASpreadsheet", "x,y\n1,2\n" + std::string(kMaximumTableColumns, ',') + "\n3,4\n", "",
     ", line 3: the row holds more than 16384 fields, more columns than a spreadsheet has; this is not a "
     "table of data."},
    {"NoSpreadAsInEveryDataFile", "1,2\n1,3\n1,4\n", "",
     ": the first variable has no spread: all its values are equal."},
    {"CollinearAsInEveryDataFile", "1,3\n2,5\n3,7\n", "",
     ": the two variables are perfectly correlated (the points lie on a straight line), so there is no "
     "correlation to estimate."},
};

// Case names serve as test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Tables, TableRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& row) { return row.param.name; });

// Every row holds the same four pairs, (3, 4), (1.5, 2.25), (2.5, 3.75) and
// (4.5, 1.25), in another form: delimiter, decimal separator, encoding,
// quoting, header and row numbers.
struct FormCase {
    const char* name;
    std::string bytes;
    // The delimiter that ReadTable must find from the content, since the file's name is the same
    // for all forms.
    char delimiter;
    // The names without their quotes, including the empty name over a column of row numbers; empty
    // as a whole where the first row is already data.
    std::vector<std::string> header;
};

void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.name;
}

// Several forms reuse this text. Its first three bytes are the header without the line end, so
// substr(3) keeps the line feed when another header is put before it.
const std::string kCommaTab = "x\ty\n3\t4\n1,5\t2,25\n2,5\t3,75\n4,5\t1,25\n";

std::vector<FormCase> FormCases()
{
    // The cases with row numbers have three numeric columns, and the counting one must be left out
    // for the pairs to match. A quote inside a field, as in h ("), is plain text, while a
    // delimiter between quotes belongs to the field and must not sway the choice of delimiter.
    return {
        {"CommaWithFullStops", "x,y\n3,4\n1.5,2.25\n2.5,3.75\n4.5,1.25\n", ',', {"x", "y"}},
        {"TabWithFullStops", "x\ty\n3\t4\n1.5\t2.25\n2.5\t3.75\n4.5\t1.25\n", '\t', {"x", "y"}},
        {"TabWithCommas", kCommaTab, '\t', {"x", "y"}},
        {"SemicolonWithCommas", "x;y\n3;4\n1,5;2,25\n2,5;3,75\n4,5;1,25\n", ';', {"x", "y"}},
        {"SemicolonWithFullStops", "x;y\n3;4\n1.5;2.25\n2.5;3.75\n4.5;1.25\n", ';', {"x", "y"}},
        {"Utf16LittleEndianWithMark", ToUtf16(kCommaTab, false, true), '\t', {"x", "y"}},
        {"Utf16BigEndianWithMark",
         ToUtf16("身長\t体重" + kCommaTab.substr(3), true, true),
         '\t',
         {"身長", "体重"}},
        {"Utf8WithMark", "\xEF\xBB\xBF" + kCommaTab, '\t', {"x", "y"}},
        {"QuoteInsideATabHeaderField",
         "h (\")\tw (kg)\n3\t4\n1.5\t2.25\n2.5\t3.75\n4.5\t1.25\n",
         '\t',
         {"h (\")", "w (kg)"}},
        {"QuotedTabInACommaHeader",
         "\"x\",\"y\tkg\"\n3,4\n1.5,2.25\n2.5,3.75\n4.5,1.25\n",
         ',',
         {"x", "y\tkg"}},
        {"QuotedCommaInASemicolonHeader",
         "\"x, cm\";y\n3;4\n1,5;2,25\n2,5;3,75\n4,5;1,25\n",
         ';',
         {"x, cm", "y"}},
        {"NoHeader", "3,4\n1.5,2.25\n2.5,3.75\n4.5,1.25\n", ',', {}},
        {"RowNamesOfRWriteCsv",
         "\"\",\"x\",\"y\"\n\"1\",3,4\n\"2\",1.5,2.25\n\"3\",2.5,3.75\n\"4\",4.5,1.25\n",
         ',',
         {"", "x", "y"}},
        {"IndexOfPandasToCsv", ",x,y\n0,3,4\n1,1.5,2.25\n2,2.5,3.75\n3,4.5,1.25\n", ',', {"", "x", "y"}},
        {"IdThatCountsTheRows",
         "id\tx\ty\n1\t3\t4\n2\t1,5\t2,25\n3\t2,5\t3,75\n4\t4,5\t1,25\n",
         '\t',
         {"id", "x", "y"}},
        {"RowNumbersWithoutHeader", "1,3,4\n2,1.5,2.25\n3,2.5,3.75\n4,4.5,1.25\n", ',', {}},
    };
}

class TableForms : public ::testing::TestWithParam<FormCase> {
protected:
    TempDir dir;
};

TEST_P(TableForms, GiveTheSamePairs)
{
    const FormCase& c = GetParam();
    const std::string path = dir.Write("table.csv", c.bytes);
    // The table is read twice from the same file: here for its delimiter and header, below through
    // the whole path to the pairs.
    const auto table = ReadTable(path);
    // Streams the refusal's own words, so a failure tells why the table was not accepted.
    ASSERT_TRUE(table.has_value()) << table.error().message;
    EXPECT_EQ(table.value().delimiter, c.delimiter);
    EXPECT_EQ(table.value().header, c.header);
    const auto read = ReadTableFile(path);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    const DataSet& data = read.value().file.data;
    // These values are exact in binary, so plain equality holds, whether they were written with a
    // comma or a full stop. The order of the rows is checked as well.
    const double expected[][2] = {{3, 4}, {1.5, 2.25}, {2.5, 3.75}, {4.5, 1.25}};
    // Fatal, so that the loop does not ask for rows that are not there.
    ASSERT_EQ(data.n(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(data.row(i)[0], expected[i][0]) << "row " << i;
        EXPECT_EQ(data.row(i)[1], expected[i][1]) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, TableForms, ::testing::ValuesIn(FormCases()),
                         [](const ::testing::TestParamInfo<FormCase>& row) { return row.param.name; });

// The columns of x and y where the user names none. Identifiers as
// "column:kind", R for row numbers, N for a name that says so, U and D for
// whole numbers that run up or down.
struct ChoiceCase {
    // Free text here, with spaces or Japanese characters; ChoiceName turns it into a valid test
    // name.
    const char* name;
    std::string bytes;
    // Whether the first row must be taken as a header.
    bool header;
    // Columns counted from 0 that remain for x and y. The first two are the default choice, more
    // than two make it ambiguous, and fewer than two leave nothing to choose.
    std::vector<int> candidates;
    std::vector<std::string> identifiers;
};

void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

// Turns the identifiers into short strings that compare and print easily: a column 1 whose numbers
// run down becomes "1:D". The direction is looked at only when the kind is neither RowNumbers nor
// Named.
std::vector<std::string> IdentifierForms(const ColumnChoice& choice)
{
    std::vector<std::string> forms;
    for (const Identifier& id : choice.identifiers) {
        const char kind = id.kind == IdentifierKind::RowNumbers ? 'R'
                          : id.kind == IdentifierKind::Named    ? 'N'
                          : id.down                             ? 'D'
                                                                : 'U';
        forms.push_back(std::to_string(id.column) + ":" + kind);
    }
    return forms;
}

// Each row of a table with `columns` fields: the row's number i (from 0)
// fills in, column by column, the generators' values.
std::string Rows(const std::vector<std::string>& header,
                 const std::vector<std::function<std::string(int)>>& columns, int rows)
{
    // Fields are joined by commas without quoting, so a name or value must not hold a comma, quote
    // or line end. The header and the generators are walked separately and must agree in number.
    std::string text;
    for (std::size_t c = 0; c < header.size(); ++c)
        text += (c > 0 ? "," : "") + header[c];
    text += "\n";
    for (int i = 0; i < rows; ++i) {
        for (std::size_t c = 0; c < columns.size(); ++c)
            text += (c > 0 ? "," : "") + columns[c](i);
        text += "\n";
    }
    return text;
}

// Measures that never run: whole scores, and decimals.
std::string Score(int i)
{
    // Gives 40, 54, 45, 59 and so on: it rises and falls, so it cannot pass for an identifier that
    // runs in one direction.
    return std::to_string(40 + (i * 37) % 23);
}
std::string Height(int i)
{
    // Gives 150.0, 162.1, 174.2, 186.3 and then 157.4, so it turns as well, besides having
    // decimals.
    return std::to_string(150 + (i * 53) % 41) + "." + std::to_string(i % 10);
}

// Every form of identifier beside the same two measures: each one left out.
std::vector<ChoiceCase> IdentifierChoices()
{
    // Ignores the row and gives the same text throughout. It keeps only the pointer, so it must be
    // handed a string literal or something that lives as long.
    const auto same = [](const char* v) { return [v](int) { return std::string(v); }; };
    // Gives 7, 12, 8, 13, 9 and starts over after nine rows. Within twelve rows it turns and
    // repeats, so only the column's name can mark it as an identifier.
    const auto scattered = [](int i) { return std::to_string(7 + (i * 5) % 9); };
    std::vector<ChoiceCase> cases;
    // A name counts in any letter case, with a full stop, in full-width letters, with spaces
    // around it, and as the last word of a longer name such as "subjectId" or "Sample No.".
    for (const char* name : {"ID",          "id",
                             "Id",          "No",
                             "No.",         "NO",
                             "Nr",          "Nr.",
                             "number",      "Number",
                             "code",        "subject",
                             "Subject",     "participant",
                             "case",        "番号",
                             "学籍番号",    "参加者",
                             "被験者",      "対象者",
                             "コード",      "participant_id",
                             "subject-no",  "Sample No.",
                             "case number", "subjectId",
                             "caseNo",      "患者ID",
                             "学生No.",     "参加者番号",
                             "整理番号",    "受験者コード",
                             "ＩＤ",        "Ｎｏ．",
                             " id "}) {
        // The column under test stands in the middle, between two measures, so the expected
        // candidates are the columns 0 and 2.
        ChoiceCase c{
            name, Rows({"height", name, "score"}, {Height, scattered, Score}, 12), true, {0, 2}, {"1:N"}};
        cases.push_back(c);
    }
    // Here the values give the column away, not the name: "serial" is expected as U or D, never as
    // N. Uneven steps count as long as the direction holds, as 101, 103, 107, 110 or 5000, 4988,
    // 4956. Counting from 1 gives U and not R because the column is not the first, and one missing
    // value does not break the run.
    const struct {
        const char* name;
        std::function<std::string(int)> values;
        const char* kind;
    } running[] = {
        {"up from 1 in a middle column", [](int i) { return std::to_string(i + 1); }, "1:U"},
        {"student numbers", [](int i) { return std::to_string(2023001 + i); }, "1:U"},
        {"up by 7 from -20", [](int i) { return std::to_string(-20 + 7 * i); }, "1:U"},
        {"up by uneven steps", [](int i) { return std::to_string(101 + i * i + (i % 3)); }, "1:U"},
        {"down by 3 from 100", [](int i) { return std::to_string(100 - 3 * i); }, "1:D"},
        {"down by uneven steps", [](int i) { return std::to_string(5000 - i * i * 11 - i % 2); }, "1:D"},
        {"whole numbers written with decimals", [](int i) { return std::to_string(10 + i) + ".0"; }, "1:U"},
        {"with a missing value",
         [](int i) { return i == 4 ? std::string("NA") : std::to_string(31 + 2 * i); }, "1:U"},
    };
    for (const auto& r : running)
        cases.push_back({r.name,
                         Rows({"height", "serial", "score"}, {Height, r.values, Score}, 12),
                         true,
                         {0, 2},
                         {r.kind}});
    // The counterpart: columns that must stay candidates. "showcase", "humid" and "Piano" end in
    // the letters of an identifier name without having it as a word of its own. The others fail to
    // run: 0, 0, 1, 1 repeats, 0.5, 1.5 has decimals, and the turning one climbs to 5, jumps to 14
    // and then falls.
    const struct {
        const char* name;
        const char* header;
        std::function<std::string(int)> values;
    } measures[] = {
        {"a measure named showcase", "showcase", scattered},
        {"a measure named humid", "humid", scattered},
        {"a measure named piano", "Piano", scattered},
        {"whole numbers that repeat", "steps", [](int i) { return std::to_string(i / 2); }},
        {"decimals that run up", "time", [](int i) { return std::to_string(i) + ".5"; }},
        {"whole numbers that turn", "turns", [](int i) { return std::to_string(i < 6 ? i : 20 - i); }},
        {"a constant", "level", same("3")},
    };
    for (const auto& m : measures)
        cases.push_back({m.name,
                         Rows({"height", m.header, "score"}, {Height, m.values, Score}, 12),
                         true,
                         {0, 1, 2},
                         {}});
    return cases;
}

std::vector<ChoiceCase> ChoiceCases()
{
    // The kinds have an order: an "id" that counts 1, 2, 3 is R, one with 1001, 1002, 1003 is N
    // although it also runs up, and a gap or a missing value turns R into N. With only two numeric
    // columns both are kept, whatever their names. Running columns return when too few would
    // remain, so dose, time and response are three candidates again; columns that are identifiers
    // by name stay out, even if a single measure is left.
    std::vector<ChoiceCase> cases = {
        {"RWriteCsv",
         "\"\",\"height\",\"weight\"\n\"1\",157.8,48.9\n\"2\",189.1,94.3\n\"3\",160,54.2\n",
         true,
         {1, 2},
         {"0:R"}},
        {"PandasToCsv", ",x,y\n0,157.8,48.9\n1,189.1,94.3\n2,160,54.2\n", true, {1, 2}, {"0:R"}},
        {"Survey",
         "ID,氏名,性別,身長,体重,年齢\n1,佐藤,女,157.8,48.9,31\n2,鈴木,男,189.1,94.3,45\n3,高橋,女,160.0,54."
         "2,"
         "22\n",
         true,
         {3, 4, 5},
         {"0:R"}},
        {"ExcelExportWithStudentNumbers",
         "学籍番号,氏名,性別,不安得点,抑うつ得点\n2023001,佐藤,女,42,18\n2023002,鈴木,男,35,12\n2023003,高橋,"
         "女,51,25\n2023004,田中,男,38,20\n",
         true,
         {3, 4},
         {"0:N"}},
        {"TwoColumnsWhereXCountsTheRows", "x,y\n1,5.2\n2,4.8\n3,6.1\n4,5.0\n", true, {0, 1}, {}},
        {"TwoColumnsOfIdentifiersAreKept", "ID,No\n2023001,5\n2023002,4\n2023003,9\n", true, {0, 1}, {}},
        {"IdCountingTheRowsBeforeTwo",
         "id,x,y\n1,157.8,48.9\n2,189.1,94.3\n3,160,54.2\n",
         true,
         {1, 2},
         {"0:R"}},
        {"CountingColumnNotFirst", "x,n,y\n157.8,1,48.9\n189.1,2,94.3\n160,3,54.2\n", true, {0, 2}, {"1:U"}},
        {"IdCountingAcrossABlankRow",
         "id,x,y\n\"1\",157.8,48.9\n\n2,189.1,94.3\r\n3.0,160,54.2",
         true,
         {1, 2},
         {"0:R"}},
        {"IdWithOneMissing", "id,x,y\n1,157.8,48.9\n,189.1,94.3\n3,160,54.2\n", true, {1, 2}, {"0:N"}},
        {"IdThatSkipsANumber", "id,x,y\n1,157.8,48.9\n2,189.1,94.3\n4,160,54.2\n", true, {1, 2}, {"0:N"}},
        {"IdOfOtherNumbers",
         "id,x,y\n1001,157.8,48.9\n1002,189.1,94.3\n1003,160,54.2\n",
         true,
         {1, 2},
         {"0:N"}},
        {"RowNumbersWithoutHeader", "1,157.8,48.9\n2,189.1,94.3\n3,160,54.2\n", false, {1, 2}, {"0:R"}},
        {"RunningColumnWithoutHeader", "157.8,10,48.9\n189.1,20,94.3\n160,30,54.2\n", false, {0, 2}, {"1:U"}},
        {"ThreeColumnsWithoutHeader", "157.8,48.9,31\n189.1,94.3,45\n160,54.2,22\n", false, {0, 1, 2}, {}},
        {"YearsForAHeaderAreData", "2020,2021\n157.8,48.9\n189.1,94.3\n160,54.2\n", false, {0, 1}, {}},
        {"DoseBesideAnIdIsX",
         "ID,dose,response\n501,1,3.2\n502,2,4.1\n503,3,3.9\n504,4,5.6\n",
         true,
         {1, 2},
         {"0:N"}},
        {"TwoRunningBesideAMeasureCountAgain",
         "dose,time,response\n2,10,3.2\n4,20,4.1\n6,30,3.9\n8,40,5.6\n",
         true,
         {0, 1, 2},
         {}},
        {"IdentifiersBesideOneMeasure",
         "ID,No,score\n501,7,3.2\n502,3,4.1\n503,9,3.9\n504,1,5.6\n",
         true,
         {2},
         {"0:N", "1:N"}},
    };
    // Added after the cases written by hand. The loop moves the elements out of a temporary vector
    // that lives until the loop ends.
    for (ChoiceCase& c : IdentifierChoices())
        cases.push_back(std::move(c));
    return cases;
}

class TableChoice : public ::testing::TestWithParam<ChoiceCase> {
protected:
    TempDir dir;
};

TEST_P(TableChoice, LeavesIdentifiersOutAndSaysWhenItIsAmbiguous)
{
    const ChoiceCase& c = GetParam();
    const auto read = ReadTable(dir.Write("table.csv", c.bytes));
    ASSERT_TRUE(read.has_value()) << read.error().message;
    const Table& table = read.value();
    // An empty header is how a Table says that its first row is data.
    EXPECT_EQ(table.header.empty(), !c.header);
    const ColumnChoice choice = DefaultColumns(table);
    EXPECT_EQ(choice.candidates, c.candidates);
    EXPECT_EQ(IdentifierForms(choice), c.identifiers);
    // The flags follow from the count alone: three or more candidates are ambiguous, fewer than
    // two are unclear, and exactly two set neither flag.
    EXPECT_EQ(choice.ambiguous, c.candidates.size() > 2);
    EXPECT_EQ(choice.unclear, c.candidates.size() < 2);
    // With no columns named, ChooseColumns must come to the same result as DefaultColumns, or
    // refuse where that is unclear.
    const auto chosen = ChooseColumns(table, {});
    // This branch has to return: the lines below take the first two candidates, which do not exist
    // here.
    if (c.candidates.size() < 2) {
        ASSERT_FALSE(chosen.has_value());
        EXPECT_EQ(chosen.error().code, DataErrorCode::TableIdentifiersOnly);
        return;
    }
    const std::array<int, 2> firstTwo{c.candidates[0], c.candidates[1]};
    EXPECT_EQ(choice.columns, firstTwo);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen.value(), firstTwo);
}

// The column window lists every column in file order, identifiers last.
TEST(TableChoice, ListsIdentifiersLast)
{
    // Columns 0 and 4 are identifiers by their names. The text columns 1 and 2 are listed too,
    // although they cannot be candidates, and each group keeps its file order.
    TempDir dir;
    const auto read = ReadTable(dir.Write(
        "t.csv", "学籍番号,氏名,性別,不安得点,No,抑うつ得点\n2023001,a,f,42,3,18\n2023002,b,m,35,1,12\n"
                 "2023003,c,f,51,2,25\n"));
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_EQ(ListedColumns(read.value(), DefaultColumns(read.value())),
              (std::vector<int>{1, 2, 3, 5, 0, 4}));
}

// A row's name as a test name: its letters and digits, the others as "_",
// and its number after it where that changed it.
std::string ChoiceName(const ::testing::TestParamInfo<ChoiceCase>& row)
{
    std::string name;
    bool changed = false;
    // Works byte by byte, so a Japanese character of three UTF-8 bytes becomes three underscores.
    // "参加者" and "被験者" both turn into nine of them, and only the row number keeps the two test
    // names apart, as GoogleTest requires.
    for (const char c : std::string(row.param.name)) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        name += kept ? c : '_';
        changed = changed || !kept;
    }
    return changed ? name + "_" + std::to_string(row.index) : name;
}

INSTANTIATE_TEST_SUITE_P(Tables, TableChoice, ::testing::ValuesIn(ChoiceCases()), ChoiceName);

TEST(ReadTable, HeaderNumericColumnsAndRows)
{
    TempDir dir;
    // Two rows are enough for ReadTable; the minimum of three pairs is applied by ReadTableFile.
    const auto read = ReadTable(dir.Write("t.tsv", "id\tx\tnote\ty\nA\t1\tlate\t2\nB\tNA\t\t3\n"));
    ASSERT_TRUE(read.has_value());
    const Table& table = read.value();
    EXPECT_EQ(table.delimiter, '\t');
    EXPECT_EQ(table.header, (std::vector<std::string>{"id", "x", "note", "y"}));
    // Counted from 0. Column x stays numeric although one of its two values is NA, while "late"
    // rules out the note column.
    EXPECT_EQ(table.numericColumns, (std::vector<int>{1, 3}));
    // The header row is not counted.
    EXPECT_EQ(table.rows, 2);
    EXPECT_EQ(ColumnLabel(table, 3), "y");
}

// Rows keep the line they begin on across blank rows and line ends inside
// quotes (CR LF, LF and a lone CR), and give their fields unquoted.
TEST(TableRows, FieldsAndTheLinesTheyBeginOn)
{
    TempDir dir;
    const auto read = ReadTable(
        dir.Write("t.csv", "x,y,note\r\n\r\n1,2,\"a\r\nb\"\n  \n3 , 4,\"c\"\"\rd\",\n\"5\",6\n7,8"));
    ASSERT_TRUE(read.has_value());
    const Table& table = read.value();
    const struct {
        int line;
        std::vector<std::string> fields;
    } expected[] = {
        {3, {"1", "2", "a\r\nb"}},
        {6, {"3", "4", "c\"\rd", ""}},
        {8, {"5", "6"}},
        {9, {"7", "8"}},
    };
    TableRows rows(table);
    for (const auto& row : expected) {
        // Next must be called before the first row is read, as it moves onto that row. The check
        // is fatal because the calls below need a current row.
        ASSERT_TRUE(rows.Next());
        EXPECT_EQ(rows.Line(), row.line);
        std::vector<std::string> fields;
        for (int c = 0; c < rows.Count(); ++c)
            fields.emplace_back(rows.Field(c));
        EXPECT_EQ(fields, row.fields) << "line " << row.line;
        // A field past the row's last reads as empty, so a short row can be asked for any of the
        // table's columns.
        EXPECT_EQ(rows.Field(rows.Count()), "");
    }
    EXPECT_FALSE(rows.Next());
    // Blank rows and the header are left out of the count.
    EXPECT_EQ(table.rows, 4);
    EXPECT_EQ(table.columns, 4);
}

TEST(ReadTable, ARowAsWideAsASpreadsheetIsATable)
{
    TempDir dir;
    // "x,y" makes two fields and each added comma one more, so a row has exactly
    // kMaximumTableColumns fields. This is the largest width accepted; the refusal case above has
    // one field more.
    const std::string empty(kMaximumTableColumns - 2, ',');
    const auto read = ReadTable(
        dir.Write("t.csv", "x,y" + empty + "\n1,2" + empty + "\n2,5" + empty + "\n3,4" + empty + "\n"));
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_EQ(read.value().columns, kMaximumTableColumns);
    // Columns without a single value are not numeric, so the thousands of empty ones do not become
    // candidates for x and y.
    EXPECT_EQ(read.value().numericColumns, (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace Kestrane
