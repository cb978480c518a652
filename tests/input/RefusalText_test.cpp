// Every refusal of a marker file, word for word in English, with its code
// and line: the messages are built from a code and its values so that a
// front end can translate them, and the English text must stay exactly what
// users and scripts have read all along.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "input/DataReader.h"
#include "tests/support/TempDir.h"

namespace Kestrane {
namespace {

using testing::TempDir;
using namespace std::string_literals;

// The cases point to these two locales by address, so both stand at namespace scope above the
// table. kGerman has the comma as decimal separator, which is what makes "3.5" a refusal there
// while kC reads it.
const cmmn::NumberLocale kC{};
const cmmn::NumberLocale kGerman{"de_DE", ",", "-"};

// One refusal: what to put on disk, the locale to read it in, and the code, line and words that
// must come back.
struct RefusalCase {
    const char* name;
    // A std::string rather than a char pointer, since UTF-16 text and one control-byte case hold
    // zero bytes. A plain literal ends at its first zero when it becomes a string, so such a
    // literal needs the s suffix.
    std::string bytes;  // the data file; "FOLDER" makes it a folder, "MISSING" leaves it out
    const cmmn::NumberLocale* loc;
    DataErrorCode code;
    int line;
    std::string expected;  // after "The data file "PATH""
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of a dump of the
// object's bytes.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

// It must stay above kCases, which joins it into several messages: dynamic initialisation within
// one source file runs from top to bottom.
const std::string kNeed = "every line between the two marker lines must hold two numbers, x and y.";

// ASCII text as UTF-16 little-endian without a byte-order mark.
std::string Utf16Le(const std::string& ascii)
{
    // Each character becomes its own byte followed by a zero byte, so "/" turns into 2F 00. The
    // braces pick the initializer-list constructor and so give a string of exactly two characters.
    std::string bytes;
    for (const char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

const RefusalCase kCases[] = {
    {"NoStartMarker", "title\r\n1 2\r\n", &kC, DataErrorCode::NoStartMarker, 0,
     ": no start marker was found: the data must follow a line whose first character is \"/\"."},
    {"NoEndMarker", "title\r\n/\r\n1 2\r\n", &kC, DataErrorCode::NoEndMarker, 0,
     ": no end marker was found: after the start marker on line 2, no line begins with \"/\" to end the "
     "data."},
    {"BadEncoding", "/\r\n1 2\r\n\x81\x20 3\r\n/\r\n", &kC, DataErrorCode::BadEncoding, 3,
     ", line 3: the line is not valid Shift-JIS (code page 932) text."},
    {"EmptyLine", "/\r\n1 2\r\n\r\n3 5\r\n4 9\r\n/\r\n", &kC, DataErrorCode::EmptyLine, 3,
     ", line 3: the line is empty; " + kNeed},
    {"NoField", "/\r\n1 2\r\n , \r\n3 5\r\n4 9\r\n/\r\n", &kC, DataErrorCode::NoField, 3,
     ", line 3: the line holds no field; " + kNeed},
    {"OneField", "/\r\n1 2\r\n7\r\n3 5\r\n4 9\r\n/\r\n", &kC, DataErrorCode::OneField, 3,
     ", line 3: the line holds only one field, \"7\"; " + kNeed},
    {"NotANumber", "/\r\n1 2\r\n3 x5\r\n4 9\r\n/\r\n", &kC, DataErrorCode::NotANumber, 3,
     ", line 3: \"x5\" is not a number."},
    {"NotANumberInTheLocale", "/\r\n1 2\r\n3.5 5\r\n4 9\r\n/\r\n", &kGerman,
     DataErrorCode::NotANumberInLocale, 3,
     ", line 3: \"3.5\" is not a number in the locale in force (de_DE), whose decimal separator is \",\"."},
    {"TwoPairs", "/\r\n1 2\r\n3 5\r\n/\r\n", &kC, DataErrorCode::TooFewPairs, 0,
     ": it holds 2 pairs between its markers; at least 3 are needed to estimate a correlation."},
    {"OnePair", "/\r\n1 2\r\n/\r\n", &kC, DataErrorCode::OnePair, 0,
     ": it holds 1 pair between its markers; at least 3 are needed to estimate a correlation."},
    {"NoSpreadFirst", "/\r\n1 2\r\n1 5\r\n1 9\r\n/\r\n", &kC, DataErrorCode::NoSpreadFirst, 0,
     ": the first variable has no spread: all its values are equal."},
    {"NoSpreadSecond", "/\r\n1 2\r\n3 2\r\n4 2\r\n/\r\n", &kC, DataErrorCode::NoSpreadSecond, 0,
     ": the second variable has no spread: all its values are equal."},
    {"UnderflowFirst", "/\r\n1e-300 2\r\n2e-300 5\r\n4e-300 9\r\n/\r\n", &kC, DataErrorCode::UnderflowFirst,
     0,
     ": the values of the first variable differ, but they are so close to zero that the squares of their "
     "deviations from the mean underflow to zero, so their spread cannot be computed. Multiply the "
     "variable by a large power of ten (1e200, say) and read the results in that unit."},
    {"SpreadTooLargeSecond", "/\r\n1 1e300\r\n3 -1e300\r\n4 5e299\r\n/\r\n", &kC,
     DataErrorCode::SpreadTooLargeSecond, 0,
     ": the spread of the second variable cannot be computed: its values are too large."},
    {"PerfectCorrelation", "/\r\n1 3\r\n2 5\r\n3 7\r\n/\r\n", &kC, DataErrorCode::PerfectCorrelation, 0,
     ": the two variables are perfectly correlated (the points lie on a straight line), so there is no "
     "correlation to estimate."},
    // On a line in decimals, which binary holds only to its last bits.
    {"PerfectCorrelationInDecimals", "/\r\n1 0.4\r\n2 0.5\r\n3 0.6\r\n4 0.7\r\n5 0.8\r\n/\r\n", &kC,
     DataErrorCode::PerfectCorrelation, 0,
     ": the two variables are perfectly correlated (the points lie on a straight line), so there is no "
     "correlation to estimate."},
    // Within 1e-10 of r = 1 with one point 1e-5 off the line.
    {"NearPerfectCorrelation", "/\r\n1 1\r\n2 2\r\n3 3\r\n4 4.00001\r\n/\r\n", &kC,
     DataErrorCode::NearPerfectCorrelation, 0,
     ": the two variables are almost perfectly correlated (r = 0.999999999997, within 1e-10 of 1 or -1), "
     "though the points do not all lie on one straight line. The chain cannot resolve a correlation this "
     "close to 1 or -1, so none is estimated."},
    {"ByteOrderMark", "\xEF\xBB\xBF/\r\n1 2\r\n3 5\r\n4 9\r\n/\r\n", &kC, DataErrorCode::ByteOrderMark, 1,
     ", line 1: the file begins with a byte-order mark of UTF-8, so its first line does not begin with "
     "\"/\" and is not taken as the start marker. Save the file as Shift-JIS (code page 932) text without "
     "a byte-order mark."},
    {"Utf16Text", Utf16Le("title\r\n/\r\n1 2\r\n3 5\r\n4 9\r\n/\r\n"), &kC, DataErrorCode::Utf16Text, 0,
     ": the file is UTF-16 text (every other byte of its first lines is zero), not Shift-JIS (code page "
     "932) text. Save the file as Shift-JIS (code page 932) text."},
    {"NoStartMarkerTable", "height\tweight\r\n157.8\t48.9\r\n189.1\t94.3\r\n160.0\t54.2\r\n", &kC,
     DataErrorCode::NoStartMarkerTable, 0,
     ": no start marker was found: the data must follow a line whose first character is \"/\". Its lines "
     "look like a table: to read it as one, rename it to end in .csv or .tsv, choose \"CSV File\" in the "
     "open dialog, or run kestrane-batch with --format table."},
    {"FullWidthNumber", "/\r\n1 2\r\n\x82\x50\x82\x55\x82\x54.\x82\x51 5\r\n4 9\r\n/\r\n", &kC,
     DataErrorCode::FullWidthNumber, 3,
     ", line 3: \"\uFF11\uFF16\uFF15.\uFF12\" is not a number: it holds full-width characters. Type numbers "
     "in half-width characters, as \"165.2\"."},
    {"NumberTooLarge", "/\r\n1 2\r\n3 1e309\r\n4 9\r\n/\r\n", &kC, DataErrorCode::NumberTooLarge, 3,
     ", line 3: \"1e309\" is a number too large to hold (beyond about 1.8e308). Values beyond about 1e154 "
     "cannot be analysed: divide the variable by a power of ten and read the results in that unit."},
    // The terminal is never sent a byte of the file's control sequences.
    {"ControlBytesEscaped", "/\r\n1 2\r\n\x1b]0;x\x07\x1b[2J\0\x7f 5\r\n4 9\r\n/\r\n"s, &kC,
     DataErrorCode::NotANumber, 3, ", line 3: \"\\x1b]0;x\\x07\\x1b[2J\\0\\x7f\" is not a number."},
    {"C1ControlEscaped",
     "/\r\n1 2\r\n3 \x80"
     "5\r\n4 9\r\n/\r\n",
     &kC, DataErrorCode::NotANumber, 3, ", line 3: \"\\u00805\" is not a number."},
    {"Folder", "FOLDER", &kC, DataErrorCode::Folder, 0,
     ": it is a folder, not a file. Choose the data file itself, inside the folder."},
    {"Missing", "MISSING", &kC, DataErrorCode::CannotRead, 0, " cannot be read: No such file or directory."},
};

// GoogleTest builds a new fixture object for each case, so each has a TempDir object of its own
// and the shared name data.txt does not clash.
class RefusalText : public ::testing::TestWithParam<RefusalCase> {
protected:
    TempDir dir;
};

TEST_P(RefusalText, KeepsItsEnglishWordsCodeAndLine)
{
    const RefusalCase& c = GetParam();
    const std::string path = dir.File("data.txt");
    // The two marker words are compared whole before anything is written. "FOLDER" puts a
    // directory where the file should be, and "MISSING" falls through both branches, so the path
    // names nothing.
    if (c.bytes == "FOLDER")
        std::filesystem::create_directory(path);
    else if (c.bytes != "MISSING")
        dir.Write("data.txt", c.bytes);
    const auto read = ReadDataFile(path, *c.loc);
    // A fatal check, because error() below has a meaning only when the read was refused.
    ASSERT_TRUE(!read.has_value());
    const DataError& error = read.error();
    EXPECT_EQ(error.message, "The data file \"" + path + "\"" + c.expected);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.code, c.code);
    // The form that belongs to the code, filled with the error's values, must give the same
    // message again. A translating front end has only those parts to work from, so a form or value
    // that drifts from the message fails here.
    EXPECT_EQ(FillForm(DataErrorForm(error.code), error.values), error.message);
}

// The case name becomes the test name, so names in kCases must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(MarkerFiles, RefusalText, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& row) { return row.param.name; });

// The escapes of a value: every control character, and nothing else.
TEST(RefusalText, EscapedValue)
{
    // The value may hold zero bytes and is a std::string; the shown form has them written out as
    // \0, so a char pointer is enough. U+00A0 is the first code point after the C1 controls and
    // passes unchanged. A typed backslash is not doubled, so typed "\x1b" and an escaped ESC byte
    // look alike in the result.
    const struct {
        std::string value;
        const char* shown;
    } cases[] = {
        {"157.8", "157.8"},
        {"\0\x01\x1f\x7f"s, "\\0\\x01\\x1f\\x7f"},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"\u0080\u009b\u009f", "\\u0080\\u009b\\u009f"},
        {"\u00a0身長\\x1b", "\u00a0身長\\x1b"},  // printable, and a backslash as typed
        {"\xC2", "\xC2"},                        // a lead byte without its trail
        {"\xFF\x9B", "\xFF\x9B"},                // bytes that are not UTF-8
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, as the loop runs all rows inside one test.
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(EscapedValue(c.value), c.shown);
    }
}

// This plain TEST shares its suite name with the fixture without a clash, since the parameterised
// tests run under the prefix MarkerFiles/.
TEST(RefusalText, ReportOverTheDataFile)
{
    TempDir dir;
    // One pair is too few for ReadDataFile, yet the refusal expected here is about the paths
    // alone.
    const std::string data = dir.Write("data.txt", "/\r\n1 2\r\n/\r\n");
    const auto checked = CheckReportPath(data, data);
    ASSERT_FALSE(checked.has_value());
    const DataError& clash = checked.error();
    EXPECT_EQ(clash.message, "The report file \"" + data +
                                 "\" is the data file itself; writing the report would destroy the data. "
                                 "Choose another name for the report.");
    EXPECT_EQ(clash.code, DataErrorCode::ReportIsData);
}

}  // namespace
}  // namespace Kestrane
