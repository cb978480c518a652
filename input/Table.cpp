/*
 * Walks a table's text row by row without copying it: each Next() finds the row's end, cuts the
 * row into views of the text and works out the file line of the row after. The Table must
 * therefore outlive the walk.
 */
#include "input/Table.h"

#include <cstring>

namespace Kestrane {

TableRows::TableRows(const Table& table)
    : text_(table.text), next_(table.bodyStart), nextLine_(table.bodyLine),
      lineEndsInFields_(table.lineEndsInFields)
{
}

bool TableRows::Next()
{
    const char* const text = text_.data();
    while (next_ < text_.size()) {
        const auto* rowEnd =
            static_cast<const char*>(std::memchr(text + next_, Table::kRowEnd, text_.size() - next_));
        const std::size_t end = rowEnd != nullptr ? static_cast<std::size_t>(rowEnd - text) : text_.size();
        fields_.clear();
        std::size_t start = next_;
        for (std::size_t i = next_; i < end; ++i) {
            if (text[i] == Table::kFieldEnd) {
                fields_.push_back(text_.substr(start, i - start));
                start = i + 1;
            }
        }
        fields_.push_back(text_.substr(start, end - start));
        int lineEnds = 0;  // inside quoted fields
        for (std::size_t i = next_; lineEndsInFields_ && i < end; ++i)
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= end || text[i + 1] != '\n')))
                ++lineEnds;
        line_ = nextLine_;
        nextLine_ = line_ + lineEnds + 1;
        next_ = rowEnd != nullptr ? end + 1 : end;
        // A blank row is one empty field; it is skipped only here, after its line has been
        // counted.
        if (fields_.size() > 1 || !fields_.front().empty())
            return true;
    }
    fields_.clear();
    return false;
}

std::string_view TableRows::Field(int column) const
{
    if (column < 0 || column >= Count())
        return {};
    return fields_[static_cast<std::size_t>(column)];
}

std::string ColumnLabel(const Table& table, int column)
{
    const auto c = static_cast<std::size_t>(column);
    if (c < table.header.size() && !table.header[c].empty())
        return table.header[c];
    return "column " + std::to_string(column + 1);
}

}  // namespace Kestrane
