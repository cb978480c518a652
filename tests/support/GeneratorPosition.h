// Whether two generators stand at the same position of the sequence: their
// state triples agree. The working words hist1[3] and hist2[3] carry no
// meaning between steps and are left out.
#pragma once

#include "rnp2to191/RNP2to191.h"

namespace Kestrane::testing {

inline bool SamePosition(const rnp2to191::RNP2to191& a, const rnp2to191::RNP2to191& b)
{
    for (int c = 0; c < 3; ++c)
        if (a.hist1[c] != b.hist1[c] || a.hist2[c] != b.hist2[c])
            return false;
    return true;
}

}  // namespace Kestrane::testing
