// A delimited table as read and cut, before two of its columns are chosen,
// and the walk over its rows. Toolkit-free.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kestrane {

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

// The header name of a 0-based column, or "column N" (1-based) without one.
std::string ColumnLabel(const Table& table, int column);

}  // namespace Kestrane
