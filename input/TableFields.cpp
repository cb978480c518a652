/*
 * Judges a single field by parsing it in one of two fixed locales that differ only in the decimal
 * separator, so the user's own locale plays no part.
 */
#include "input/TableFields.h"

namespace Kestrane {

const cmmn::NumberLocale kTableFullStop{"C", ".", "-"};
const cmmn::NumberLocale kTableComma{"C", ",", "-"};

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

bool IsMissing(std::string_view field)
{
    return field.empty() || field == "NA" || field == ".";
}

bool IsNumber(std::string_view field, const cmmn::NumberLocale& loc)
{
    return cmmn::ParseNumber(field, loc).has_value();
}

std::optional<double> AnyNumber(std::string_view field)
{
    // The comma is tried only where the full stop fails.
    if (const std::optional<double> v = cmmn::ParseNumber(field, kTableFullStop))
        return v;
    return cmmn::ParseNumber(field, kTableComma);
}

}  // namespace Kestrane
