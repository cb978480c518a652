/*
 * Turns a data error code into a finished error object with its English sentence. One constant
 * array holds a sentence form for each code, placed so that the code's value is the index of its
 * row, and a check at compile time keeps it so. A caller hands a code, a line number and the
 * values to the builder, which escapes the values, looks the form up by index and fills its
 * numbered places. The code and the escaped values travel on beside the message, so the same
 * sentence can be built again from another form. The array is constant and nothing else is shared,
 * so calls need no order among themselves.
 */
#include "input/DataError.h"

#include <array>
#include <cstddef>
#include <utility>

namespace Kestrane {

namespace {

// Ties a form to the code it belongs to. The lookup goes by index alone and would work on bare
// strings; the code is stored beside each form so that the compiler can compare it with the row's
// position. Without it, a row put in the wrong place would compile and give one error the sentence
// of another.
struct CodeForm {
    // Must equal the row's index in kForms: None is 0, TableFolder 1, TableCannotOpen 2.
    // InCodeOrder is its one reader, so it has no part in the lookup when the program runs.
    DataErrorCode code;
    // The English sentence with numbered places, %1 for the first value, %2 for the second and so
    // on. The number, not the position in the sentence, ties a place to its value: DecimalCommas
    // has %3 and %4 ahead of its first %2, and TableBadUtf16 has %2 twice. Renumbering a form
    // therefore means changing the value list at every call that uses its code. It points at a
    // string literal, which lives as long as the program, so nobody frees it.
    const char* form;
};

// In the order of DataErrorCode, as the check below makes sure. The context
// is kDataErrorContext, written out for the catalogue tools.
constexpr CodeForm kForms[] = {
    {DataErrorCode::None, ""},
    {DataErrorCode::TableFolder,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", "The data file \"%1\": it is a folder, not a file.")},
    {DataErrorCode::TableCannotOpen,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": the file cannot be opened for reading.")},
    {DataErrorCode::TableTooLarge,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the file is larger than 256 MiB, far more than any table of pairs; it "
         "cannot be a table of data.")},
    {DataErrorCode::TableCannotRead,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": the file could not be read to its end.")},
    {DataErrorCode::TableNotText,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the file is neither UTF-8 nor Shift-JIS (code page 932) text.")},
    {DataErrorCode::TableOpenQuote,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\", line %2: a quoted field begins here and its closing quote never comes.")},
    {DataErrorCode::TableTooFewColumns,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": it has %2 columns of numbers; two are needed, x and y.")},
    {DataErrorCode::TableOneColumn,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": it has 1 column of numbers; two are needed, x and y.")},
    {DataErrorCode::TableColumnsNotTwo,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the columns \"%2\" are not two names or numbers separated by a comma.")},
    {DataErrorCode::TableNoSuchColumn,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": it has no column \"%2\"; its columns are %3.")},
    {DataErrorCode::TableSameColumn,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": x and y name the same column, \"%2\".")},
    {DataErrorCode::TableNotANumber,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\", line %2: \"%3\" in column \"%4\" is not a number.")},
    {DataErrorCode::TableNotANumberComma,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\", line %2: \"%3\" in column \"%4\" is not a number; the other numbers of "
         "this table have the comma as decimal separator.")},
    {DataErrorCode::TableNotANumberPoint,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\", line %2: \"%3\" in column \"%4\" is not a number; outside a table "
         "separated by semicolons, numbers have the full stop as decimal separator.")},
    {DataErrorCode::TableTooFewPairs,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": it holds %2 pairs with both values in columns \"%3\" and \"%4\"; at least "
         "%5 are needed to estimate a correlation.")},
    {DataErrorCode::TableOnePair,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": it holds 1 pair with both values in columns \"%2\" and \"%3\"; at least %4 "
         "are needed to estimate a correlation.")},
    {DataErrorCode::RowsLeftOut,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": %2 rows lack x or y (an empty field, \"NA\" or \".\") and were left out; "
         "%3 pairs remain.")},
    {DataErrorCode::RowLeftOut,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": 1 row lacks x or y (an empty field, \"NA\" or \".\") and was left out; %2 "
         "pairs remain.")},
    {DataErrorCode::TableTooManyColumns,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\", line %2: the row holds more than %3 fields, more columns "
                             "than a spreadsheet has; this is not a table of data.")},
    {DataErrorCode::TableFirstRowMixed,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\", line %2: the first row mixes a number and a name in the columns of x and y: "
         "as a header row, the number \"%3\" would be a column name; as data, \"%4\" is not a number. Mend "
         "the row so that it holds names only or numbers only.")},
    {DataErrorCode::TableMixedDecimals,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the numbers of the columns of x and y mix two decimal separators: line %2 "
         "has the full stop (\"%3\"), line %4 the comma (\"%5\"). Save the table with one decimal "
         "separator throughout.")},
    {DataErrorCode::TableUtf16NoMark,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the file looks like UTF-16 text without a byte-order mark, which cannot be "
         "read for certain. Save it as UTF-8 (\"CSV UTF-8\" in a spreadsheet) or as UTF-16 with a byte-order "
         "mark (\"Unicode text\").")},
    {DataErrorCode::TableBadUtf16,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the file begins with the byte-order mark of %2 but is not "
         "valid %2 text.")},
    {DataErrorCode::TableRowNumbersOnly,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": apart from column %2, which holds row numbers (it has no name, or 1, 2, 3, "
         "... in order), it has fewer than two columns of numbers; two are needed, x and y.")},
    {DataErrorCode::TableIdentifiersOnly,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": fewer than two of its columns of numbers are measures; the others (%2) look "
         "like identifiers of the rows, by their names. Name the columns of x and y (with --columns in "
         "kestrane-batch).")},
    {DataErrorCode::CannotRead,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", "The data file \"%1\" cannot be read: %2.")},
    {DataErrorCode::ReadIncomplete,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\", line %2: the file could not be read to its end (%3).")},
    {DataErrorCode::LineTooLong,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\", line %2: the line runs on for more than %3 MiB without a line end; no line "
         "of a data file is that long, so this is not a data file (a device or a binary file?).")},
    {DataErrorCode::StreamTooLong,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\", line %2: it is not a regular file but a pipe or a "
                             "device, and it sent more than %3 MiB without the end of the data; no data file "
                             "is that long. Save the data in a regular file and choose that one.")},
    {DataErrorCode::NoStartMarker,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": no start marker was found: the data must follow a line "
                             "whose first character is \"/\".")},
    {DataErrorCode::NoEndMarker,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": no end marker was found: after the start marker on line "
                             "%2, no line begins with \"/\" to end the data.")},
    {DataErrorCode::BadEncoding,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\", line %2: the line is not valid Shift-JIS (code page 932) text.")},
    {DataErrorCode::TooManyLines,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\", line %2: the data block holds more lines than can be counted.")},
    {DataErrorCode::EmptyLine,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\", line %2: the line is empty; every line between the two "
                             "marker lines must hold two numbers, x and y.")},
    {DataErrorCode::NoField,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\", line %2: the line holds no field; every line between the "
                             "two marker lines must hold two numbers, x and y.")},
    {DataErrorCode::OneField,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\", line %2: the line holds only one field, \"%3\"; every "
                             "line between the two marker lines must hold two numbers, x and y.")},
    {DataErrorCode::NotANumber,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\", line %2: \"%3\" is not a number.")},
    {DataErrorCode::NotANumberInLocale,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\", line %2: \"%3\" is not a number in the locale in force "
                             "(%4), whose decimal separator is \"%5\".")},
    {DataErrorCode::NoSpreadFirst,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the first variable has no spread: all its values are equal.")},
    {DataErrorCode::NoSpreadSecond,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the second variable has no spread: all its values are equal.")},
    {DataErrorCode::UnderflowFirst,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": the values of the first variable differ, but they are so "
                             "close to zero that the squares of their deviations from the mean underflow to "
                             "zero, so their spread cannot be computed. Multiply the variable by a large "
                             "power of ten (1e200, say) and read the results in that unit.")},
    {DataErrorCode::UnderflowSecond,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": the values of the second variable differ, but they are "
                             "so close to zero that the squares of their deviations from the mean underflow "
                             "to zero, so their spread cannot be computed. Multiply the variable by a large "
                             "power of ten (1e200, say) and read the results in that unit.")},
    {DataErrorCode::SpreadTooLargeFirst,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", "The data file \"%1\": the spread of the first variable "
                                                    "cannot be computed: its values are too large.")},
    {DataErrorCode::SpreadTooLargeSecond,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", "The data file \"%1\": the spread of the second variable "
                                                    "cannot be computed: its values are too large.")},
    {DataErrorCode::PerfectCorrelation,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": the two variables are perfectly correlated (the points "
                             "lie on a straight line), so there is no correlation to estimate.")},
    {DataErrorCode::NearPerfectCorrelation,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the two variables are almost perfectly correlated (r = %2, "
         "within 1e-10 of 1 or -1), though the points do not all lie on one straight line. "
         "The chain cannot resolve a correlation this close to 1 or -1, so none is "
         "estimated.")},
    {DataErrorCode::SumsOverflow,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": the values are too large: their sums of squares "
                             "overflow, so the likelihood cannot be computed.")},
    {DataErrorCode::ShiftedFirst,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the values of the first variable are large compared with their spread, so "
         "the sums the likelihood is computed from would lose the spread. The chains work from each value "
         "of the first variable less %2 and add %2 back to every draw of mu1; the report lists the data as "
         "read.")},
    {DataErrorCode::ShiftedSecond,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the values of the second variable are large compared with their spread, so "
         "the sums the likelihood is computed from would lose the spread. The chains work from each value "
         "of the second variable less %2 and add %2 back to every draw of mu2; the report lists the data as "
         "read.")},
    {DataErrorCode::ShiftedBoth,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the values are large compared with their spread, so the sums the "
         "likelihood is computed from would lose the spread. The chains work from each value of the first "
         "variable less %2 and of the second less %3, and add %2 back to every draw of mu1 and %3 to every "
         "draw of mu2; the report lists the data as read.")},
    {DataErrorCode::ReportIsData,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The report file \"%1\" is the data file itself; writing the report would "
                             "destroy the data. Choose another name for the report.")},
    {DataErrorCode::TooFewPairs,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": it holds %2 pairs between its markers; at least %3 are "
                             "needed to estimate a correlation.")},
    {DataErrorCode::OnePair,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": it holds 1 pair between its markers; at least %2 are "
                             "needed to estimate a correlation.")},
    {DataErrorCode::FileChanged,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": the file changed while it was being read.")},
    {DataErrorCode::Folder,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", "The data file \"%1\": it is a folder, not a file. "
                                                    "Choose the data file itself, inside the folder.")},
    {DataErrorCode::ByteOrderMark,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\", line 1: the file begins with a byte-order mark of %2, so "
                             "its first line does not begin with \"/\" and is not taken as the start marker. "
                             "Save the file as Shift-JIS (code page 932) text without a byte-order mark.")},
    {DataErrorCode::Utf16Text,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": the file is UTF-16 text (every other byte of its first "
                             "lines is zero), not Shift-JIS (code page 932) text. Save the file as Shift-JIS "
                             "(code page 932) text.")},
    {DataErrorCode::NoStartMarkerTable,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": no start marker was found: the data must follow a line "
         "whose first character is \"/\". Its lines look like a table: to read it as "
         "one, rename it to end in .csv or .tsv, choose \"CSV File\" in the open dialog, or "
         "run kestrane-batch with --format table.")},
    {DataErrorCode::FullWidthNumber,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\", line %2: \"%3\" is not a number: it holds full-width "
                             "characters. Type numbers in half-width characters, as \"%4\".")},
    {DataErrorCode::NumberTooLarge,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\", line %2: \"%3\" is a number too large to hold (beyond "
                             "about 1.8e308). Values beyond about 1e154 cannot be analysed: divide the "
                             "variable by a power of ten and read the results in that unit.")},
    {DataErrorCode::DecimalCommas,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": every data line looks like two numbers with decimal "
         "commas, such as \"%3\" and \"%4\" on line %2, but the decimal separator of the "
         "locale in force (%5) is the full stop, so the comma separates fields and line %2 "
         "is read as x = %6, y = %7. If the commas are decimal separators, run under a "
         "locale that has them, such as LC_NUMERIC=de_DE.UTF-8 with LC_ALL unset.")},
    {DataErrorCode::Utf16Table,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\" begins with a UTF-16 byte-order mark, as Excel's \"Unicode text\" does, which "
         "no file in the marker format can: it is read as a table.")},
};

// Compares each row's code with the row's own index and gives up at the first that differs. Being
// constexpr, it can run inside the static_assert below, so a misplaced row stops the build rather
// than showing up as a wrong message. If the rows of TableFolder and TableCannotOpen changed
// places, index 1 would hold code 2 and the result would be false.
constexpr bool InCodeOrder()
{
    // The bound is taken from the array itself, so a new row is checked without a count to update.
    // A row left out in the middle is found here too: every later row moves up by one, and the
    // first of them holds a code one greater than its index. A row entered twice is found the same
    // way, its second copy holding a code one less than its index.
    for (std::size_t i = 0; i < std::size(kForms); ++i)
        if (static_cast<std::size_t>(kForms[i].code) != i)
            return false;
    // Reached when row i holds code i for every row there is. This says nothing about codes after
    // the last row: an array that stopped early would still give true, which is why the assertion
    // below compares the size as well.
    return true;
}
// Both halves are needed. The order check alone would accept an array whose last rows are missing,
// and the size alone would accept two rows swapped. Together they show that the codes below End
// run from 0 without a gap and that each has its row, which is what lets DataErrorForm index
// without a search. To add a code, put its enumerator before End and its row at the same position
// in kForms; doing only one of the two does not compile.
static_assert(InCodeOrder() && std::size(kForms) == static_cast<std::size_t>(DataErrorCode::End),
              "kForms must list every DataErrorCode in order");

}  // namespace

// Gives the unfilled English form of a code, its places still in it, by going straight to the row
// with the code's number. The pointer is to constant text that outlives every caller and is never
// null, so it can be kept or read without a check. MakeDataError uses it for the message.
const char* DataErrorForm(DataErrorCode code)
{
    // The cast gives the row number directly, as the assertion above has established. It is
    // unsigned, so a negative value forced into the enum would become a huge index and fail the
    // one comparison below; no separate test for less than zero is needed.
    const auto i = static_cast<std::size_t>(code);
    // End equals the number of rows, so it falls just outside and gets the empty string, as does
    // any larger value. None also gives an empty string, but from its own row; a caller cannot
    // tell the two apart by the result.
    return i < std::size(kForms) ? kForms[i].form : "";
}

// The values must come in the order of the form's numbers, and forms that look alike may number
// differently. TableTooFewPairs takes five: path, count, two column names and the minimum.
// TableOnePair has its count written into the sentence and takes four, so its %2 is already the
// first column name. The list is taken by value because it is escaped in place and then moved into
// the result. An error built here is not always a refusal: RowsLeftOut and ShiftedFirst, for
// example, describe a reading that went on.
DataError MakeDataError(DataErrorCode code, int line, std::vector<std::string> values)
{
    // Done before the form is filled, so that the message and the stored values hold the same
    // escaped text. Callers pass plain text; values taken from a finished DataError are already
    // escaped, and handing them in again would escape them a second time. The path goes through
    // this like any other value, so values[0] is for showing and need not be a name that opens the
    // file. The loop variable is a reference because the list itself has to change.
    for (std::string& value : values)
        value = EscapedValue(value);
    // Filled member by member, by name, so the order in which the struct declares its members does
    // not matter here.
    DataError error;
    // Has to come before the move below, which would leave no values to fill in. For
    // TableTooFewColumns with the values "a.csv" and "0", the form gives: The data file "a.csv":
    // it has 0 columns of numbers; two are needed, x and y.
    error.message = cmmn::FillForm(DataErrorForm(code), values);
    // Kept apart from the sentence: the message takes its line number from the values, not from
    // here. A form that says "line %2" needs the number in the list as text as well as in this
    // argument. ColumnChoice.cpp passes 0 for its errors, which concern the table as a whole and
    // no single line.
    error.line = line;
    // Lets a caller tell errors apart, or find the form again with DataErrorForm, without looking
    // into the English text.
    error.code = code;
    // The last use of the list, so its strings are handed over rather than copied. They keep the
    // order of the form's numbers, so a translation with the same places can be filled from them
    // even where its sentence puts them in another order.
    error.values = std::move(values);
    // Nothing is thrown or printed here. The caller decides what becomes of the error;
    // ChosenColumns and ChooseColumns, for example, return it as the failure side of their
    // Expected.
    return error;
}

}  // namespace Kestrane
