/*
 * Turns two columns of a table into the data set in two walks over the same rows. The first counts
 * the complete pairs and notes the first field with each decimal separator, which settles the size
 * of the data set and the locale. The second parses the fields in that locale into the data set's
 * rows. Nothing is parsed for keeping until the table has passed the checks between the walks.
 */
#include "input/TableDataFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "input/CheckSummary.h"
#include "input/TableFields.h"

namespace Kestrane {

namespace {

// A number written with the full stop, or with the comma, as decimal
// separator; a whole number is of neither kind.
bool HasDecimal(std::string_view field, const cmmn::NumberLocale& loc)
{
    // Both tests are needed: "a.b" has the separator but is no number, and 12 is a number without
    // the separator.
    return field.find(loc.decimalPoint) != std::string_view::npos && IsNumber(field, loc);
}

}  // namespace

cmmn::Expected<TablePairs, DataError> TableDataFile(const Table& table, const std::array<int, 2>& columns)
{
    int n = 0;
    int dropped = 0;
    struct FirstDecimal {
        int line = 0;
        std::string field;
    } fullStop, comma;
    std::vector<int> droppedLines;
    for (TableRows rows(table); rows.Next();) {
        const std::string_view fx = rows.Field(columns[0]), fy = rows.Field(columns[1]);
        if (IsMissing(fx) || IsMissing(fy)) {
            ++dropped;
            if (droppedLines.size() < kDroppedLinesKept)
                droppedLines.push_back(rows.Line());
            continue;
        }
        ++n;
        // Both lines then stay 0, so a table separated by commas is never refused as mixed and is
        // read with the full stop.
        if (table.delimiter == ',')
            continue;
        for (const std::string_view field : {fx, fy}) {
            if (fullStop.line == 0 && HasDecimal(field, kTableFullStop))
                fullStop = {rows.Line(), std::string(field)};
            if (comma.line == 0 && HasDecimal(field, kTableComma))
                comma = {rows.Line(), std::string(field)};
        }
    }
    if (fullStop.line > 0 && comma.line > 0) {
        return MakeDataError(DataErrorCode::TableMixedDecimals, 0,
                             {table.path, std::to_string(fullStop.line), fullStop.field,
                              std::to_string(comma.line), comma.field});
    }
    if (n < kMinimumPairs) {
        const std::string x = ColumnLabel(table, columns[0]), y = ColumnLabel(table, columns[1]);
        const std::string least = std::to_string(kMinimumPairs);
        if (n == 1)
            return MakeDataError(DataErrorCode::TableOnePair, 0, {table.path, x, y, least});
        return MakeDataError(DataErrorCode::TableTooFewPairs, 0,
                             {table.path, std::to_string(n), x, y, least});
    }

    // Whole numbers alone leave comma.line at 0 and so take the full stop.
    const bool decimalComma = comma.line > 0;
    const cmmn::NumberLocale& loc = decimalComma ? kTableComma : kTableFullStop;
    TablePairs pairs{DataFile{table.path, DataSet(n), {}}, dropped, std::move(droppedLines)};
    int i = 0;
    for (TableRows rows(table); rows.Next();) {
        const std::string_view fx = rows.Field(columns[0]), fy = rows.Field(columns[1]);
        // The same test as in the first walk: it keeps i below n, the size the data set was given.
        if (IsMissing(fx) || IsMissing(fy))
            continue;
        double* row = pairs.file.data.row(i++);
        for (int k = 0; k < 2; ++k) {
            const std::string_view field = k == 0 ? fx : fy;
            const std::optional<double> v = cmmn::ParseNumber(field, loc);
            if (!v) {
                // With a hint where only the decimal separator is wrong.
                DataErrorCode code = DataErrorCode::TableNotANumber;
                // In a table separated by commas, a quoted "2,5" fails with the full stop but
                // parses with the comma, so the code becomes TableNotANumberPoint.
                if (IsNumber(field, decimalComma ? kTableFullStop : kTableComma))
                    code = decimalComma ? DataErrorCode::TableNotANumberComma
                                        : DataErrorCode::TableNotANumberPoint;
                return MakeDataError(code, rows.Line(),
                                     {table.path, std::to_string(rows.Line()), std::string(field),
                                      ColumnLabel(table, columns[static_cast<std::size_t>(k)])});
            }
            row[k] = *v;
        }
    }
    // CheckSummary takes the summary as well as the data, so it is computed first.
    pairs.file.summary = Summarise(pairs.file.data);
    if (auto checked = CheckSummary(table.path, pairs.file.data, pairs.file.summary); !checked)
        return checked.error();
    return pairs;
}

DataError DroppedRowsNotice(const TablePairs& pairs)
{
    const std::string n = std::to_string(pairs.file.data.n());
    // The code for a single row implies its count, so only the file and the remaining pairs are
    // passed.
    if (pairs.dropped == 1)
        return MakeDataError(DataErrorCode::RowLeftOut, 0, {pairs.file.path, n});
    return MakeDataError(DataErrorCode::RowsLeftOut, 0, {pairs.file.path, std::to_string(pairs.dropped), n});
}

}  // namespace Kestrane
