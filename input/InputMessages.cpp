/*
 * Turns refusals and notices into sentences by looking up a form in the catalogue and filling its
 * numbered places. DataErrorText does this for a coded error, and DroppedRowsText joins its result
 * with the list of lines from LeftOutLinesText. LeftOutColumnText stands apart: it picks a
 * sentence by the kind of identifier found and looks it up in the batch tool's context. No
 * function here keeps state of its own, so calls may come in any order.
 */
#include "input/InputMessages.h"

#include "platform/Translations.h"

namespace Kestrane {

std::string DataErrorText(const DataError& error)
{
    if (error.code == DataErrorCode::None)
        return error.message;  // its values were escaped when it was made
    return FillEscaped(Translated(kDataErrorContext, DataErrorForm(error.code)), error.values);
}

std::string LeftOutLinesText(int dropped, const std::vector<int>& lines)
{
    std::string list;
    // The separator comes from the catalogue too, and goes before every number but the first: 12
    // and 15 give "12, 15" where it is left untranslated.
    for (std::size_t i = 0; i < lines.size(); ++i)
        list +=
            (i == 0 ? ""
                    : Translated(kDataErrorContext, KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", ", "))) +
            std::to_string(lines[i]);
    // Tested before the count of lines kept, so that three rows dropped with one line kept read
    // "First lines left out" and not the singular.
    if (static_cast<std::size_t>(dropped) > lines.size())
        return TranslatedForm(kDataErrorContext,
                              KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", "First lines left out: %1."),
                              {list});
    if (lines.size() == 1)
        return TranslatedForm(kDataErrorContext,
                              KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", "Line left out: %1."), {list});
    return TranslatedForm(kDataErrorContext,
                          KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", "Lines left out: %1."), {list});
}

std::string DroppedRowsText(const TablePairs& pairs)
{
    // Two sentences; Japanese puts no space between them.
    return TranslatedForm(
        kDataErrorContext, KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", "%1 %2"),
        {DataErrorText(DroppedRowsNotice(pairs)), LeftOutLinesText(pairs.dropped, pairs.droppedLines)});
}

std::string LeftOutColumnText(const Table& table, const Identifier& id)
{
    const auto at = static_cast<std::size_t>(id.column);
    // id.column counts from 0 and the columns shown to the user from 1: without a header, column 2
    // is shown as 3, unquoted.
    const std::string column = at < table.header.size() ? "\"" + ColumnLabel(table, id.column) + "\""
                                                        : std::to_string(id.column + 1);
    switch (id.kind) {
    case IdentifierKind::RowNumbers:
        // The number is used even where a header exists, since the column may have no name to
        // show.
        return TranslatedForm(
            "kestrane-batch",
            KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                    "Column %1 holds row numbers (it has no name, or 1, 2, 3, "
                                    "... in order) and was left out."),
            {std::to_string(id.column + 1)});
    case IdentifierKind::Named:
        return TranslatedForm(
            "kestrane-batch",
            KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                    "Column %1 was left out: its name says that it identifies "
                                    "the rows (an ID or a number), not a measure."),
            {column});
    // Leaves the switch for the two sentences below, chosen by the direction of the run.
    case IdentifierKind::Running:
        break;
    }
    return id.down
               ? TranslatedForm("kestrane-batch",
                                KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                                        "Column %1 was left out: its values are distinct "
                                                        "whole numbers that run down with the rows, as the "
                                                        "numbers that identify rows do."),
                                {column})
               : TranslatedForm("kestrane-batch",
                                KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                                        "Column %1 was left out: its values are distinct "
                                                        "whole numbers that run up with the rows, as the "
                                                        "numbers that identify rows do."),
                                {column});
}

}  // namespace Kestrane
