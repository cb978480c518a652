// The data phase's reading side for delimited tables: CSV and TSV files as a
// spreadsheet exports them (comma, semicolon or tab; an optional header row;
// quoted fields with doubled quotes inside; UTF-8 with or without a
// byte-order mark, or code page 932). Two of its columns become the same
// DataFile the marker format gives, under the same checks, so the report
// cannot tell the two formats apart. Toolkit-free, shared by the desktop
// program and the batch tool.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/DataReader.h"

namespace Kestrane {

// How a data file is read.
enum class DataFormat { Marker, Table };

// Table for a name ending in ".csv" or ".tsv" in any case, Marker for every
// other name.
DataFormat FormatOfPath(std::string_view path);

// Where a field's text lies in Table::text.
struct TableField {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// One row of the file after the header: its fields are Table::fields[first]
// up to, not including, [first + count].
struct TableRecord {
    int line = 0;  // 1-based line of the file on which the row begins
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// A whole table as read, before two of its columns are chosen. The fields'
// texts (quotes removed, blanks around unquoted ones trimmed) lie one after
// another in `text`, so a row costs its bytes and a few words, not a string
// per field.
struct Table {
    std::string path;
    char delimiter = ',';             // ',', ';' or '\t'
    bool decimalComma = false;        // a semicolon table whose numbers use the comma
    std::vector<std::string> header;  // column names; empty when the file has none
    std::vector<TableRecord> records;
    int columns = 0;                  // the most fields any row or the header holds
    std::vector<int> numericColumns;  // 0-based, ascending: the first value present is a number
    std::string text;
    std::vector<TableField> fields;

    // The field of a 0-based column, "" where the row is shorter.
    std::string_view Field(const TableRecord& record, int column) const;
};

// Reads, decodes and cuts the whole file. Refuses a file that is neither
// UTF-8 nor code page 932, one with a quote that never closes, and one larger
// than any table of real pairs.
cmmn::Expected<Table, DataError> ReadTable(const std::string& path);

// The header name of a 0-based column, or "column N" (1-based) without one.
std::string ColumnLabel(const Table& table, int column);

// The two columns of x and y: those named in `wanted` ("NAME,NAME", header
// names or 1-based numbers, a name matching first), or the first two numeric
// columns when `wanted` is empty.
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
// field that is not a number refuses the file. Then the checks every data
// file passes: at least three pairs, spread, correlation, finite sums.
cmmn::Expected<TablePairs, DataError> TableDataFile(const Table& table, const std::array<int, 2>& columns);

// What the user is told when rows were left out: the file, the count and
// the pairs that remain, in the same code-and-values form as a refusal.
DataError DroppedRowsNotice(const TablePairs& pairs);

// ReadTable, ChooseColumns and TableDataFile in one.
cmmn::Expected<TablePairs, DataError> ReadTableFile(const std::string& path, std::string_view columns = {});

}  // namespace Kestrane
