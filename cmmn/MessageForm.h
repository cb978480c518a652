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

// `value` with each control character written as an escape: NUL as "\0",
// tab, LF and CR as "\t", "\n" and "\r", the other C0 controls and DEL as
// "\x1b" and the like, the C1 controls U+0080 to U+009F as "\u009b" and the
// like. Printable text, backslashes and bytes that are not UTF-8 included,
// stays as it is, so escaping twice changes nothing more. The values of
// every message the program shows come from files and command lines: this
// is the one way they are escaped, so that no message sends a control
// character to a terminal or a message box.
std::string EscapedValue(std::string_view value);

// FillForm with each value escaped by EscapedValue: the form of every
// message shown to the user.
std::string FillEscaped(std::string_view form, std::vector<std::string> values);

}  // namespace cmmn
