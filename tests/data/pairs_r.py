#!/usr/bin/env python3
"""The number of pairs and their sample correlation r of the golden data
sets, for the summary's n and r columns: each value read as the exact
decimal it is written as, the sums in exact fractions, the square root in
40 significant digits, independently of the program's reader and sums.

    python3 tests/data/pairs_r.py tests/data/small.txt ...
"""
import re
import sys
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 40


def pairs(path):
    lines = open(path, encoding="cp932", newline="").read().splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("/"))
    for line in lines[start + 1:]:
        if line.startswith("/"):
            return
        fields = [f for f in re.split(r"[ \t,\u3000/]+", line) if f]
        yield Fraction(Decimal(fields[0])), Fraction(Decimal(fields[1]))


for path in sys.argv[1:]:
    xy = list(pairs(path))
    n = len(xy)
    mx = sum(x for x, _ in xy) / n
    my = sum(y for _, y in xy) / n
    sxy = sum((x - mx) * (y - my) for x, y in xy)
    sxx = sum((x - mx) ** 2 for x, _ in xy)
    syy = sum((y - my) ** 2 for _, y in xy)
    r = Decimal(sxy.numerator) / Decimal(sxy.denominator)
    r /= (Decimal(sxx.numerator) / Decimal(sxx.denominator) * Decimal(syy.numerator) / Decimal(syy.denominator)).sqrt()
    print(f"{path}: n = {n}, r = {r}")
