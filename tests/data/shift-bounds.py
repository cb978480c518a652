#!/usr/bin/env python3
# The means at which the rounding bound 8 u n m^2 of the raw sums reaches
# 1e-6 of the centred sum (n - 1) s^2, u = 2^-53, for the ten pairs in
# halves of tests/input/DataShift_test.cpp (HalvesFile), from the
# deviations alone in exact arithmetic.
from fractions import Fraction
import math

x = [-2, -1, -3, 3, 0, -2, 3, -2, -1, 2]
y = [1, 0.5, -3.5, 2.5, 3, -4, 0.5, -2, -3.5, 4]
n = len(x)
u = Fraction(1, 2**53)


def centred(a, b):
    ma, mb = Fraction(sum(map(Fraction, a)), n), Fraction(sum(map(Fraction, b)), n)
    return sum((Fraction(p) - ma) * (Fraction(q) - mb) for p, q in zip(a, b))


sxx, syy = centred(x, x), centred(y, y)
print("first", math.sqrt(Fraction(1, 10**6) * sxx / (8 * u * n)))
print("second", math.sqrt(Fraction(1, 10**6) * syy / (8 * u * n)))
print("product of the means", float(Fraction(1, 10**6) * Fraction(math.sqrt(sxx * syy)) / (8 * u * n)))
