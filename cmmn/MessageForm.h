// Messages as a form and its values: each message the program words for the
// user has one English form with numbered places %1, %2, ... and the values
// that fill them, so that a front end can put the form into the user's
// language through its catalogue and fill it with the same values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Marks an English form for the catalogue tools, which read it as Qt's
// QT_TRANSLATE_NOOP; it expands to the text alone.
#define KESTRANE_TRANSLATE_NOOP(context, text) text

namespace cmmn {

// `form` with each %1 ... %9 replaced by its value in one pass, so that a
// value holding "%2" stays as it is. A place without a value stays as it is.
std::string FillForm(std::string_view form, const std::vector<std::string>& values);

}  // namespace cmmn
