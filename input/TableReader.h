// The data phase's reading side for delimited tables: CSV and TSV files as a
// spreadsheet exports them (comma, semicolon or tab; an optional header row;
// quoted fields with doubled quotes inside; UTF-8 with or without a
// byte-order mark, UTF-16 with one, or code page 932). Two of its columns
// become the same DataFile the marker format gives, under the same checks,
// so the report cannot tell the two formats apart. Toolkit-free, shared by
// the desktop program and the batch tool.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/DataReader.h"

namespace Kestrane {

// How a data file is read.
enum class DataFormat { Marker, Table };

// Table for a name ending in ".csv" or ".tsv" in any case, Marker for every
// other name.
DataFormat FormatOfPath(std::string_view path);

// The format of a file when none is asked for: Table for a name that
// FormatOfPath takes for one, and for a regular file that begins with a
// UTF-16 byte-order mark, which no marker file can (Excel saves its
// "Unicode text" so, as a .txt: tab-separated, CR LF, a header row); Marker
// for every other file. A pipe or a device is not looked into, since the
// bytes read from it would be gone.
DataFormat FormatOfFile(const std::string& path);

// What the user is told when FormatOfFile reads a file that its name gives
// to the marker format as a table.
DataError Utf16TableNotice(const std::string& path);

// A row of a table holds at most this many fields, as many columns as a
// spreadsheet has.
inline constexpr int kMaximumTableColumns = 16384;

struct ColumnChoice;

// A whole table as read, before two of its columns are chosen. `text` holds
// every row of the file in order, blank rows included, each field unquoted
// and trimmed and ended by kFieldEnd, the last field of a row by kRowEnd
// (or the end of the text) instead. Neither byte occurs in UTF-8, and the
// text is never longer than the file, so a table costs about its size
// whatever its shape. TableRows walks the rows after the header.
struct Table {
    static constexpr char kFieldEnd = '\xFF';
    static constexpr char kRowEnd = '\xFE';

    std::string path;
    char delimiter = ',';             // ',', ';' or '\t'
    std::vector<std::string> header;  // column names; empty when the file has none
    int columns = 0;                  // the most fields any row or the header holds
    int rows = 0;                     // rows after the header, blank ones not counted
    std::vector<int> numericColumns;  // 0-based, ascending: the first value present is a number
    std::string text;
    std::size_t bodyStart = 0;      // where in `text` the rows after the header begin
    int bodyLine = 1;               // the file's line there, 1-based
    bool lineEndsInFields = false;  // some quoted field holds a line end
    // DefaultColumns of the table as read, where deciding on its header
    // computed it (it walks every row for a column that runs).
    std::shared_ptr<const ColumnChoice> defaultChoice;
};

// The rows after the header in file order, one at a time; blank rows are
// passed over. The fields stay valid until the next Next().
class TableRows {
public:
    explicit TableRows(const Table& table);

    // Moves to the next row; false when there is none.
    bool Next();
    int Line() const { return line_; }  // 1-based line of the file on which the row begins
    int Count() const { return static_cast<int>(fields_.size()); }
    // The field of a 0-based column, "" where the row is shorter.
    std::string_view Field(int column) const;
    // Where the next row begins in the text, and its line.
    std::size_t NextStart() const { return next_; }
    int NextLine() const { return nextLine_; }

private:
    std::string_view text_;
    std::size_t next_;
    int nextLine_;
    bool lineEndsInFields_;
    int line_ = 0;
    std::vector<std::string_view> fields_;
};

// Reads, decodes and cuts the whole file, and decides whether its first row
// is a header: only where the first row's fields in the columns of x and y
// (those `wanted` names, as ChooseColumns reads it, or else the default
// ones) are names, none of them a number. Refuses a file that is neither
// UTF-8, UTF-16 with a byte-order mark nor code page 932, UTF-16 without a
// mark, one with a quote that never closes, a row wider than
// kMaximumTableColumns, one larger than any table of real pairs, and a
// first row that mixes numbers and names in those columns.
cmmn::Expected<Table, DataError> ReadTable(const std::string& path, std::string_view wanted = {});

// The header name of a 0-based column, or "column N" (1-based) without one.
std::string ColumnLabel(const Table& table, int column);

// Whether a header name says that its column identifies the rows: ID, No,
// No., Nr, Nr., number, code, subject, participant or case in any case
// (full-width forms included), or 番号, 学籍番号, 参加者, 被験者, 対象者 or
// コード; or a name that ends in one of them after a character that is no
// ASCII letter ("participant_id", "Sample No.", "患者ID", "参加者番号") or
// where a lower-case letter meets the word's upper-case first letter
// ("subjectId"). "showcase" or "humid" end in letters of a word, not in
// the word, and name measures.
bool NamesAnIdentifier(std::string_view header);

// Why a column of numbers is not taken for x or y by default.
enum class IdentifierKind {
    RowNumbers,  // no header name (R's write.csv, pandas' to_csv), or the first column holding 1, 2, ..., n
    Named,       // NamesAnIdentifier of its header name
    Running,     // distinct whole numbers that run up, or down, with the rows
};

struct Identifier {
    int column = 0;  // 0-based
    IdentifierKind kind = IdentifierKind::RowNumbers;
    bool down = false;  // Running down rather than up
};

// The columns of x and y when the user names none. An identifier is never
// among them: a table of at most two columns of numbers with a name keeps
// both whatever they hold; beyond that, a column of row numbers, one whose
// header name says it identifies the rows, and one whose values are
// distinct whole numbers that run up or down the rows (at least three of
// them) are left out. Where that would leave fewer than two measures, the
// running columns count as measures again; where even then fewer than two
// remain, the user must choose.
struct ColumnChoice {
    std::array<int, 2> columns{};         // the first two candidates, where there are two
    std::vector<int> candidates;          // the measures: the columns of numbers that are not identifiers
    std::vector<Identifier> identifiers;  // the columns of numbers left out, ascending
    bool ambiguous = false;               // more than two candidates: the user should choose
    // Fewer than two candidates, but identifiers besides them that the
    // user could name: the user must choose.
    bool unclear = false;
    // Whether the choice rests on a guess that the user should see: an
    // identifier left out for its name or its values, not for plain row
    // numbers.
    bool Guessed() const;
};
ColumnChoice DefaultColumns(const Table& table);

// The columns as a window lists them for the user to choose from: every
// column in file order, the identifiers of `choice` last.
std::vector<int> ListedColumns(const Table& table, const ColumnChoice& choice);

// The two columns of a choice, or the refusal where it has fewer than two
// candidates.
cmmn::Expected<std::array<int, 2>, DataError> ChosenColumns(const Table& table, const ColumnChoice& choice);

// The two columns of x and y: those named in `wanted` ("NAME,NAME", header
// names or 1-based numbers, a name matching first), or the default ones when
// `wanted` is empty, ambiguous or not; refused where there are fewer than
// two.
cmmn::Expected<std::array<int, 2>, DataError> ChooseColumns(const Table& table, std::string_view wanted);

// How many of the lines where rows were left out TablePairs keeps.
inline constexpr std::size_t kDroppedLinesKept = 5;

struct TablePairs {
    DataFile file;
    int dropped = 0;  // rows left out because x or y was missing
    // The lines on which the first kDroppedLinesKept of them begin, ascending.
    std::vector<int> droppedLines;
};

// The pairs of the two columns in file order. A row whose x or y is missing
// (no field, an empty one, "NA" or ".") is left out and counted; any other
// field that is not a number refuses the file. A table separated by tabs or
// semicolons takes its decimal separator from the numbers of the two
// columns, the comma or the full stop, and is refused where they hold both;
// a table separated by commas has the full stop. Then the checks every data
// file passes: at least three pairs, spread, correlation, finite sums.
cmmn::Expected<TablePairs, DataError> TableDataFile(const Table& table, const std::array<int, 2>& columns);

// What the user is told when rows were left out: the file, the count and
// the pairs that remain, in the same code-and-values form as a refusal.
DataError DroppedRowsNotice(const TablePairs& pairs);

// ReadTable, ChooseColumns and TableDataFile in one.
cmmn::Expected<TablePairs, DataError> ReadTableFile(const std::string& path, std::string_view columns = {});

}  // namespace Kestrane
