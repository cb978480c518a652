// The user's number locale. Qt carries the separators of every locale in its
// own data, so this works where the C library never generated that locale;
// which locale governs numbers is read here from the environment, category
// by category as POSIX orders it (LC_ALL, then LC_NUMERIC, then LANG),
// whatever the messages locale (which QLocale::system() follows) says.
#pragma once

#include <functional>
#include <string>

#include "cmmn/NumberFormat.h"

namespace Kestrane {

// Looks up one environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The name of the locale that governs numbers: the first of LC_ALL,
// LC_NUMERIC and LANG that is set and not empty; "C" when none is.
std::string NumericLocaleName(const EnvironmentLookup& getenv);

// The decimal separator and minus sign of the locale named as in the
// environment ("de_DE.UTF-8", "fr_FR@euro"); "C", "POSIX", "C.UTF-8" and
// names Qt does not know give the full stop and the hyphen-minus.
cmmn::NumberLocale NumberLocaleNamed(const std::string& name);

// NumberLocaleNamed(NumericLocaleName(...)) for this process's environment.
cmmn::NumberLocale SystemNumberLocale();

// Reads SystemNumberLocale() into cmmn::SetUserNumberLocale; front ends call
// it once at start-up.
void InstallSystemNumberLocale();

}  // namespace Kestrane
