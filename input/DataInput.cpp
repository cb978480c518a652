/*
 * Turns a path into a data set with its shift, by one of two routes that both end in Prepared. A
 * marker file goes through ReadDataFile; a table goes through ReadTable, the caller's choice of
 * columns and TableDataInput. The first refusal ends the step, so later callbacks do not run.
 */
#include "input/DataInput.h"

#include <utility>

#include "input/DataReader.h"
#include "input/ReadTable.h"

namespace Kestrane {

namespace {

void Tell(const InputSteps& steps, const DataError& notice)
{
    if (steps.notice)
        steps.notice(notice);
}

// The data set as the run takes it: the shift from its pairs and summary.
DataInput Prepared(DataInput input)
{
    input.shift = SamplerShift(input.file.data, input.file.summary);
    return input;
}

}  // namespace

std::optional<cmmn::Expected<DataInput, DataError>>
ReadDataInput(const std::string& path, const InputRequest& request, const InputSteps& steps)
{
    const DataFormat format = request.format.value_or(FormatOfFile(path));
    if (format == DataFormat::Marker) {
        auto read = ReadDataFile(path);
        if (!read)
            return read.error();
        for (const DataError& notice : read.value().notices)
            Tell(steps, notice);
        DataInput input;
        input.file = std::move(read.value());
        return Prepared(std::move(input));
    }
    // Tells only where the first bytes overruled the name: "data.txt" with a UTF-16 mark, not
    // "data.csv".
    if (request.tellUtf16Table && !request.format && FormatOfPath(path) == DataFormat::Marker)
        Tell(steps, Utf16TableNotice(path));
    const auto table = ReadTable(path, request.columns);
    if (!table)
        return table.error();
    // Called without a check, so a table needs this callback set; the other two may be empty.
    const auto columns = steps.chooseColumns(table.value());
    // The outer optional is empty when nothing was chosen, while the inner Expected carries a
    // refusal.
    if (!columns)
        return std::nullopt;
    if (!*columns)
        return columns->error();
    return TableDataInput(table.value(), columns->value(), steps);
}

cmmn::Expected<DataInput, DataError> TableDataInput(const Table& table, const std::array<int, 2>& columns,
                                                    const InputSteps& steps)
{
    auto read = TableDataFile(table, columns);
    if (!read)
        return read.error();
    TablePairs& pairs = read.value();
    // Runs before the moves below, while pairs still holds its lines and file.
    if (pairs.dropped > 0 && steps.rowsLeftOut)
        steps.rowsLeftOut(pairs);
    DataInput input;
    input.xColumn = ColumnLabel(table, columns[0]);
    input.yColumn = ColumnLabel(table, columns[1]);
    input.headerNames = !table.header.empty();
    input.rowsLeftOut = pairs.dropped;
    input.leftOutLines = std::move(pairs.droppedLines);
    input.file = std::move(pairs.file);
    return Prepared(std::move(input));
}

}  // namespace Kestrane
