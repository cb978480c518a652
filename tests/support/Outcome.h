// Reads an Expected<void, E> the way a test asserts on it: true when the
// operation succeeded, otherwise false with its reason in `why`, so that
// the assertion can print the reason.
#pragma once

#include "cmmn/Expected.h"

namespace Kestrane::testing {

template <class E>
bool Succeeded(const cmmn::Expected<void, E>& done, E& why)
{
    if (!done)
        why = done.error();
    return done.has_value();
}

}  // namespace Kestrane::testing
