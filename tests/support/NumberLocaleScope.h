// Sets the process-wide number locale for one scope and puts the one before
// it back when the scope ends.
#pragma once

#include "cmmn/NumberFormat.h"

namespace Kestrane::testing {

class NumberLocaleScope {
public:
    explicit NumberLocaleScope(const cmmn::NumberLocale& loc) : saved_(cmmn::UserNumberLocale())
    {
        cmmn::SetUserNumberLocale(loc);
    }
    ~NumberLocaleScope() { cmmn::SetUserNumberLocale(saved_); }
    NumberLocaleScope(const NumberLocaleScope&) = delete;
    NumberLocaleScope& operator=(const NumberLocaleScope&) = delete;

private:
    cmmn::NumberLocale saved_;
};

}  // namespace Kestrane::testing
