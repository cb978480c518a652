/*
 * Chains reading, choosing and pairing; the first step to fail ends the chain and its error is
 * returned unchanged.
 */
#include "input/TableReader.h"

namespace Kestrane {

cmmn::Expected<TablePairs, DataError> ReadTableFile(const std::string& path, std::string_view columns)
{
    const auto table = ReadTable(path, columns);
    if (!table)
        return table.error();
    const auto chosen = ChooseColumns(*table, columns);
    if (!chosen)
        return chosen.error();
    return TableDataFile(*table, *chosen);
}

}  // namespace Kestrane
