// Why a data file was refused, or what the user is told about it, as a code
// and its values, so that a front end can put the message into the user's
// language through its catalogue. Each code has one English form with
// numbered places %1, %2, ... for its values; the English text built from
// it is kept beside the code, for callers that show English only.
// Toolkit-free.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cmmn/MessageForm.h"

namespace Kestrane {

enum class DataErrorCode {
    None,  // a message with no form: shown as it is in every language
    // Tables: %1 is always the file's path.
    TableFolder,
    TableCannotOpen,
    TableTooLarge,
    TableCannotRead,
    TableNotText,
    TableOpenQuote,        // %2 line
    TableTooFewColumns,    // %2 count of columns of numbers
    TableOneColumn,        //
    TableColumnsNotTwo,    // %2 the --columns text
    TableNoSuchColumn,     // %2 the name asked for, %3 the list of columns
    TableSameColumn,       // %2 the name
    TableNotANumber,       // %2 line, %3 field, %4 column
    TableNotANumberComma,  // %2 line, %3 field, %4 column: the table's numbers use the comma
    TableNotANumberPoint,  // %2 line, %3 field, %4 column: only a semicolon table has comma numbers
    TableTooFewPairs,      // %2 pairs, %3 and %4 the columns, %5 the minimum
    TableOnePair,          // %2 and %3 the columns, %4 the minimum
    RowsLeftOut,           // %2 rows left out, %3 pairs that remain
    RowLeftOut,            // %2 pairs that remain
    TableTooManyColumns,   // %2 line, %3 the most columns a table may have
    TableFirstRowMixed,    // %2 line, %3 a field that is a number, %4 one that is not
    TableMixedDecimals,    // %2 line and %3 field with the full stop, %4 line and %5 field with the comma
    TableUtf16NoMark,      //
    TableBadUtf16,         // %2 "UTF-16 LE" or "UTF-16 BE"
    TableRowNumbersOnly,   // %2 the 1-based column of row numbers
    TableIdentifiersOnly,  // %2 the columns taken for identifiers, quoted, separated by commas
    // Marker files: %1 is always the file's path; %2 the line where a form
    // names one.
    CannotRead,      // %2 the system's reason
    ReadIncomplete,  // %3 the system's reason
    LineTooLong,     // %3 the limit in MiB
    StreamTooLong,   // %3 the limit in MiB
    NoStartMarker,
    NoEndMarker,  // %2 the start marker's line
    BadEncoding,
    TooManyLines,
    EmptyLine,
    NoField,
    OneField,            // %3 the field
    NotANumber,          // %3 the field
    NotANumberInLocale,  // %3 the field, %4 the locale, %5 its decimal separator
    NoSpreadFirst,
    NoSpreadSecond,
    UnderflowFirst,
    UnderflowSecond,
    SpreadTooLargeFirst,
    SpreadTooLargeSecond,
    PerfectCorrelation,      // the points on one straight line
    NearPerfectCorrelation,  // %2 r; 1 - |r| below 1e-10, the points off a line
    SumsOverflow,
    ShiftedFirst,   // a notice: %2 the shift of the first variable
    ShiftedSecond,  // a notice: %2 the shift of the second variable
    ShiftedBoth,    // a notice: %2 and %3 the shifts of the first and second
    ReportIsData,   // %1 the report's path
    TooFewPairs,    // %2 pairs, %3 the minimum
    OnePair,        // %2 the minimum
    FileChanged,
    Folder,
    ByteOrderMark,       // %2 the encoding
    Utf16Text,           //
    NoStartMarkerTable,  // no start marker, and the lines look like a table
    FullWidthNumber,     // %3 the field, %4 the field typed half-width
    NumberTooLarge,      // %3 the field
    DecimalCommas,       // a notice: %2 the first data line, %3 and %4 its fields, %5 the locale,
                         // %6 and %7 the pair read
    Utf16Table,          // a notice: a file named as a marker file begins with a UTF-16 byte-order mark
    End,                 // one past the last code
};

struct DataError {
    std::string message;  // in English
    int line = 0;         // 1-based line of the file, 0 when none applies
    DataErrorCode code = DataErrorCode::None;
    std::vector<std::string> values = {};  // the values of the code's form, %1 first
};

// The English form of a code, with its numbered places; "" for None.
const char* DataErrorForm(DataErrorCode code);

using cmmn::FillEscaped;
using cmmn::FillForm;

// A DataError of `code` whose English message is its form filled in. The
// values come from the file and the command line, so each is escaped as
// EscapedValue escapes it: a refusal never sends a control character to the
// terminal or the message box.
DataError MakeDataError(DataErrorCode code, int line, std::vector<std::string> values);

using cmmn::EscapedValue;

// The context of the forms in the catalogue.
inline constexpr char kDataErrorContext[] = "Kestrane::DataError";

}  // namespace Kestrane
