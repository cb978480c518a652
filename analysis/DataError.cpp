#include "analysis/DataError.h"

#include <array>
#include <cstddef>
#include <utility>

namespace Kestrane {

namespace {

struct CodeForm {
    DataErrorCode code;
    const char* form;
};

// In the order of DataErrorCode, as the check below makes sure. The context
// is kDataErrorContext, written out for the catalogue tools.
constexpr CodeForm kForms[] = {
    {DataErrorCode::None, ""},
    {DataErrorCode::TableFolder,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError", "The data file \"%1\": it is a folder, not a file.")},
    {DataErrorCode::TableCannotOpen,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": the file cannot be opened for reading.")},
    {DataErrorCode::TableTooLarge,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the file is larger than 1 GiB, far more than any table of pairs; it "
         "cannot be a table of data.")},
    {DataErrorCode::TableCannotRead,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": the file could not be read to its end.")},
    {DataErrorCode::TableNotText,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the file is neither UTF-8 nor Shift-JIS (code page 932) text.")},
    {DataErrorCode::TableOpenQuote,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\", line %2: a quoted field begins here and its closing quote never comes.")},
    {DataErrorCode::TableTooFewColumns,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": it has %2 columns of numbers; two are needed, x and y.")},
    {DataErrorCode::TableOneColumn,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": it has 1 column of numbers; two are needed, x and y.")},
    {DataErrorCode::TableColumnsNotTwo,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": the columns \"%2\" are not two names or numbers separated by a comma.")},
    {DataErrorCode::TableNoSuchColumn,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": it has no column \"%2\"; its columns are %3.")},
    {DataErrorCode::TableSameColumn,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\": x and y name the same column, \"%2\".")},
    {DataErrorCode::TableNotANumber,
     KESTRANE_TRANSLATE_NOOP("Kestrane::DataError",
                             "The data file \"%1\", line %2: \"%3\" in column \"%4\" is not a number.")},
    {DataErrorCode::TableNotANumberComma,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\", line %2: \"%3\" in column \"%4\" is not a number; the other numbers of "
         "this table have the comma as decimal separator.")},
    {DataErrorCode::TableNotANumberPoint,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\", line %2: \"%3\" in column \"%4\" is not a number; outside a table "
         "separated by semicolons, numbers have the full stop as decimal separator.")},
    {DataErrorCode::TableTooFewPairs,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": it holds %2 pairs with both values in columns \"%3\" and \"%4\"; at least "
         "%5 are needed to estimate a correlation.")},
    {DataErrorCode::TableOnePair,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": it holds 1 pair with both values in columns \"%2\" and \"%3\"; at least %4 "
         "are needed to estimate a correlation.")},
    {DataErrorCode::RowsLeftOut,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": %2 rows lack x or y (an empty field, \"NA\" or \".\") and were left out; "
         "%3 pairs remain.")},
    {DataErrorCode::RowLeftOut,
     KESTRANE_TRANSLATE_NOOP(
         "Kestrane::DataError",
         "The data file \"%1\": 1 row lacks x or y (an empty field, \"NA\" or \".\") and was left out; %2 "
         "pairs remain.")},
};

constexpr bool InCodeOrder()
{
    for (std::size_t i = 0; i < std::size(kForms); ++i)
        if (static_cast<std::size_t>(kForms[i].code) != i)
            return false;
    return true;
}
static_assert(InCodeOrder() && std::size(kForms) == static_cast<std::size_t>(DataErrorCode::End),
              "kForms must list every DataErrorCode in order");

}  // namespace

const char* DataErrorForm(DataErrorCode code)
{
    const auto i = static_cast<std::size_t>(code);
    return i < std::size(kForms) ? kForms[i].form : "";
}

std::string FillForm(std::string_view form, const std::vector<std::string>& values)
{
    std::string text;
    text.reserve(form.size());
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '%' && i + 1 < form.size() && form[i + 1] >= '1' && form[i + 1] <= '9') {
            const auto k = static_cast<std::size_t>(form[i + 1] - '1');
            if (k < values.size()) {
                text += values[k];
                ++i;
                continue;
            }
        }
        text += form[i];
    }
    return text;
}

DataError MakeDataError(DataErrorCode code, int line, std::vector<std::string> values)
{
    DataError error;
    error.message = FillForm(DataErrorForm(code), values);
    error.line = line;
    error.code = code;
    error.values = std::move(values);
    return error;
}

}  // namespace Kestrane
