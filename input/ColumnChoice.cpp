#include "input/ColumnChoice.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "input/TableFields.h"

namespace Kestrane {

namespace {

// The first column holds 1, 2, ..., n down the n rows, every one present.
// Only the first field of each row is looked at, so the rows are not cut.
bool FirstColumnNumbersTheRows(const Table& table)
{
    const std::string_view text = table.text;
    double i = 0;
    for (std::size_t start = table.bodyStart; start < text.size();) {
        const std::size_t end = std::min(text.find(Table::kRowEnd, start), text.size());
        const std::string_view row = text.substr(start, end - start);
        start = end + 1;
        if (row.empty())
            continue;  // a blank row
        const std::optional<double> v = AnyNumber(row.substr(0, row.find(Table::kFieldEnd)));
        if (!v || !(*v == ++i))
            return false;
    }
    return i > 0;
}

// AnyNumber of a field, read directly where it is an optional minus and at
// most 15 digits, the form of every identifier: such a number is exact in a
// double, so the value is AnyNumber's.
std::optional<double> WholeOrAnyNumber(std::string_view field)
{
    const std::size_t digits = field.size() - (field.front() == '-' ? 1 : 0);
    if (digits == 0 || digits > 15)
        return AnyNumber(field);
    long long whole = 0;
    for (std::size_t i = field.size() - digits; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9')
            return AnyNumber(field);
        whole = whole * 10 + (field[i] - '0');
    }
    return static_cast<double>(field.front() == '-' ? -whole : whole);
}

// Which of `columns` hold distinct whole numbers that run up, or down, with
// the rows, at least three of them, missing fields passed over; *down says
// which way each runs. One walk over the rows for every column.
std::vector<bool> RunningColumns(const Table& table, const std::vector<int>& columns, std::vector<bool>* down)
{
    struct Run {
        double last = 0;
        int count = 0;
        int way = 0;  // +1 up, -1 down, 0 not known yet
        bool broken = false;
    };
    std::vector<Run> runs(columns.size());
    std::size_t open = columns.size();
    // The rows are walked in the text itself, each only as far as the last
    // column asked for: a column that runs makes this walk read every row.
    const std::string_view text = table.text;
    for (std::size_t start = table.bodyStart; open > 0 && start < text.size();) {
        const std::size_t end = std::min(text.find(Table::kRowEnd, start), text.size());
        const std::string_view row = text.substr(start, end - start);
        start = end + 1;
        if (row.empty())
            continue;  // a blank row
        std::size_t from = 0;
        int at = 0;  // the column that begins at `from`
        for (std::size_t k = 0; k < columns.size(); ++k) {
            Run& run = runs[k];
            while (at < columns[k] && from <= row.size()) {
                const std::size_t next = row.find(Table::kFieldEnd, from);
                from = next == std::string_view::npos ? row.size() + 1 : next + 1;
                ++at;
            }
            const std::string_view field = from > row.size()
                                               ? std::string_view()
                                               : row.substr(from, row.find(Table::kFieldEnd, from) - from);
            if (run.broken || IsMissing(field))
                continue;
            const std::optional<double> v = WholeOrAnyNumber(field);
            const int way = !v || !(*v == std::floor(*v)) ? 0
                            : run.count == 0              ? 1
                            : *v > run.last               ? 1
                            : *v < run.last               ? -1
                                                          : 0;
            if (way == 0 || (run.count > 1 && way != run.way)) {
                run.broken = true;
                --open;
                continue;
            }
            if (run.count == 1)
                run.way = way;
            run.last = *v;
            ++run.count;
        }
    }
    std::vector<bool> running(columns.size());
    down->assign(columns.size(), false);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        running[k] = !runs[k].broken && runs[k].count >= 3;
        (*down)[k] = runs[k].way < 0;
    }
    return running;
}

// Column c (0-based) by a header name, or else by a 1-based number.
std::optional<int> ColumnNamed(const Table& table, std::string_view name)
{
    const auto it = std::find(table.header.begin(), table.header.end(), name);
    if (it != table.header.end())
        return static_cast<int>(it - table.header.begin());
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (name.size() > 9)
        return std::nullopt;
    const int number = std::stoi(std::string(name));
    if (number < 1 || number > table.columns)
        return std::nullopt;
    return number - 1;
}

std::string ColumnList(const Table& table)
{
    std::string list;
    for (int c = 0; c < table.columns; ++c) {
        if (c > 0)
            list += ", ";
        list += table.header.empty() ? std::to_string(c + 1) : Quoted(ColumnLabel(table, c));
    }
    return list;
}

}  // namespace

bool NamesAnIdentifier(std::string_view header)
{
    // Full-width ASCII (U+FF01 to U+FF5E, EF BC 81 to EF BD 9E in UTF-8) as
    // half-width, blanks around the name dropped.
    std::string name;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const auto b = static_cast<unsigned char>(header[i]);
        const auto second = i + 2 < header.size() ? static_cast<unsigned char>(header[i + 1]) : 0u;
        const auto third = i + 2 < header.size() ? static_cast<unsigned char>(header[i + 2]) : 0u;
        if (b == 0xEF && ((second == 0xBC && third >= 0x81 && third <= 0xBF) ||
                          (second == 0xBD && third >= 0x80 && third <= 0x9E))) {
            name += static_cast<char>((second == 0xBC ? 0x21 - 0x81 : 0x61 - 0x81) + third);
            i += 2;
        } else {
            name += header[i];
        }
    }
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (const std::string_view word :
         {"id", "no", "no.", "nr", "nr.", "number", "code", "subject", "participant", "case"}) {
        if (lower.size() < word.size() || lower.compare(lower.size() - word.size(), word.size(), word) != 0)
            continue;
        const std::size_t at = lower.size() - word.size();
        if (at == 0 || !isLetter(name[at - 1]))
            return true;
        const char before = name[at - 1], start = name[at];
        if (before >= 'a' && before <= 'z' && start >= 'A' && start <= 'Z')
            return true;
    }
    for (const std::string_view word : {"番号", "参加者", "被験者", "対象者", "コード"}) {
        if (name.size() >= word.size() && name.compare(name.size() - word.size(), word.size(), word) == 0)
            return true;
    }
    return false;
}

bool ColumnChoice::Guessed() const
{
    return std::any_of(identifiers.begin(), identifiers.end(),
                       [](const Identifier& id) { return id.kind != IdentifierKind::RowNumbers; });
}

ColumnChoice DefaultColumns(const Table& table)
{
    if (table.defaultChoice)
        return *table.defaultChoice;
    ColumnChoice choice;
    std::vector<int> named;  // the columns of numbers that have a name, or a table without header
    for (int c : table.numericColumns) {
        const auto at = static_cast<std::size_t>(c);
        if (at < table.header.size() && table.header[at].empty())
            choice.identifiers.push_back({c, IdentifierKind::RowNumbers});
        else
            named.push_back(c);
    }
    if (named.size() <= 2) {
        choice.candidates = named;
    } else {
        // A first column of 1, 2, ..., n is how R and spreadsheets number
        // rows.
        const bool firstNumbers = named.front() == 0 && FirstColumnNumbersTheRows(table);
        std::vector<int> rest;  // neither row numbers nor named so: their values decide
        for (const int c : named) {
            const auto at = static_cast<std::size_t>(c);
            if (c == 0 && firstNumbers)
                choice.identifiers.push_back({c, IdentifierKind::RowNumbers});
            else if (at < table.header.size() && NamesAnIdentifier(table.header[at]))
                choice.identifiers.push_back({c, IdentifierKind::Named});
            else
                rest.push_back(c);
        }
        // Measures stop the walk over the rows at their first decimal or
        // turn, so it reads the whole table only for a column that runs.
        std::vector<bool> down;
        const std::vector<bool> running = RunningColumns(table, rest, &down);
        std::vector<Identifier> runningIds;
        for (std::size_t k = 0; k < rest.size(); ++k) {
            if (running[k])
                runningIds.push_back({rest[k], IdentifierKind::Running, down[k]});
            else
                choice.candidates.push_back(rest[k]);
        }
        // Values alone are a guess that gives way where it would leave fewer
        // than two measures: a dose of 1, 2, 3 beside an ID is x.
        if (choice.candidates.size() + runningIds.size() > 0 && choice.candidates.size() < 2) {
            for (const Identifier& id : runningIds)
                choice.candidates.push_back(id.column);
            std::sort(choice.candidates.begin(), choice.candidates.end());
        } else {
            choice.identifiers.insert(choice.identifiers.end(), runningIds.begin(), runningIds.end());
        }
        std::sort(choice.identifiers.begin(), choice.identifiers.end(),
                  [](const Identifier& a, const Identifier& b) { return a.column < b.column; });
    }
    if (choice.candidates.size() >= 2)
        choice.columns = {choice.candidates[0], choice.candidates[1]};
    choice.ambiguous = choice.candidates.size() > 2;
    choice.unclear = choice.candidates.size() < 2 && choice.Guessed();
    return choice;
}

std::vector<int> ListedColumns(const Table& table, const ColumnChoice& choice)
{
    std::vector<bool> identifier(static_cast<std::size_t>(table.columns), false);
    for (const Identifier& id : choice.identifiers)
        identifier[static_cast<std::size_t>(id.column)] = true;
    std::vector<int> listed;
    for (int c = 0; c < table.columns; ++c)
        if (!identifier[static_cast<std::size_t>(c)])
            listed.push_back(c);
    for (const Identifier& id : choice.identifiers)
        listed.push_back(id.column);
    return listed;
}

cmmn::Expected<std::array<int, 2>, DataError> ChosenColumns(const Table& table, const ColumnChoice& choice)
{
    if (choice.candidates.size() >= 2)
        return choice.columns;
    if (choice.unclear) {
        std::string list;
        for (const Identifier& id : choice.identifiers)
            list += (list.empty() ? "" : ", ") + Quoted(ColumnLabel(table, id.column));
        return MakeDataError(DataErrorCode::TableIdentifiersOnly, 0, {table.path, list});
    }
    if (!choice.identifiers.empty()) {
        return MakeDataError(DataErrorCode::TableRowNumbersOnly, 0,
                             {table.path, std::to_string(choice.identifiers.front().column + 1)});
    }
    if (choice.candidates.size() == 1)
        return MakeDataError(DataErrorCode::TableOneColumn, 0, {table.path});
    return MakeDataError(DataErrorCode::TableTooFewColumns, 0, {table.path, "0"});
}

cmmn::Expected<std::array<int, 2>, DataError> ChooseColumns(const Table& table, std::string_view wanted)
{
    if (wanted.empty())
        return ChosenColumns(table, DefaultColumns(table));
    const std::size_t comma = wanted.find(',');
    if (comma == std::string_view::npos || wanted.find(',', comma + 1) != std::string_view::npos) {
        return MakeDataError(DataErrorCode::TableColumnsNotTwo, 0, {table.path, std::string(wanted)});
    }
    std::array<int, 2> columns{};
    const std::string_view names[2] = {wanted.substr(0, comma), wanted.substr(comma + 1)};
    for (int k = 0; k < 2; ++k) {
        const std::optional<int> c = ColumnNamed(table, names[k]);
        if (!c) {
            return MakeDataError(DataErrorCode::TableNoSuchColumn, 0,
                                 {table.path, std::string(names[k]), ColumnList(table)});
        }
        columns[static_cast<std::size_t>(k)] = *c;
    }
    if (columns[0] == columns[1])
        return MakeDataError(DataErrorCode::TableSameColumn, 0, {table.path, std::string(names[0])});
    return columns;
}

}  // namespace Kestrane
