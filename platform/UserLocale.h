// The user's number locale as Qt knows it. Qt carries the separators of every
// locale in its own data and follows LC_ALL, LC_NUMERIC and LANG in POSIX
// order, so this works where the C library never generated that locale.
#pragma once

#include "cmmn/NumberFormat.h"

namespace Kestrane {

// The decimal separator and minus sign of QLocale::system(); "C" and "POSIX"
// give the full stop and the hyphen-minus.
cmmn::NumberLocale SystemNumberLocale();

// Reads SystemNumberLocale() into cmmn::SetUserNumberLocale; front ends call
// it once at start-up.
void InstallSystemNumberLocale();

}  // namespace Kestrane
