# Independent reference for the paired Bayes factor's tests
# (tests/diagnostics/PairedBayesFactor_test.cpp): the JZS factor of a
# one-sample t statistic t of n differences as mpmath integrates it over the
# standardised effect delta itself, with no inverse-gamma mixture:
#   BF = ∫ Cauchy(delta; 0, R) m(delta) d delta / m(0),
#   m(delta) = ∫_0^∞ u^(n-1) exp(-((n-1) u^2 + n (t u / sqrt(n) - delta)^2) / 2) du
# (the likelihood of differences of mean t s / sqrt(n) and SD s, Jeffreys'
# prior on sigma = 1/u, the common factors cancelled), the one-sided
# factors over delta > 0 and delta < 0 with the prior doubled.
# Run: python3 make-reference-paired.py
import mpmath as mp
mp.mp.dps = 30

def m(n, t, delta):
    f = lambda u: mp.exp((n - 1) * mp.log(u) - ((n - 1) * u * u + n * (t * u / mp.sqrt(n) - delta) ** 2) / 2)
    # The integrand peaks near u = 1 for moderate t.
    return mp.quad(f, [0, 0.5, 1, 2, 4, mp.inf])

def factors(n, t, R):
    n = mp.mpf(n); t = mp.mpf(t); R = mp.mpf(R)
    null = m(n, t, 0)
    cauchy = lambda d: 1 / (mp.pi * R * (1 + (d / R) ** 2))
    g = lambda d: cauchy(d) * m(n, t, d) / null
    # The likelihood in delta is centred near t / sqrt(n) with spread about
    # 1 / sqrt(n): split there so that quad sees its peak.
    c = t / mp.sqrt(n)
    w = 1 / mp.sqrt(n)
    pts_pos = sorted(set([mp.mpf(0)] + [c + k * w for k in range(-8, 9) if c + k * w > 0]))
    pts_neg = sorted(set([mp.mpf(0)] + [c + k * w for k in range(-8, 9) if c + k * w < 0]))
    plus = 2 * mp.quad(g, pts_pos + [mp.inf])
    minus = 2 * mp.quad(g, [-mp.inf] + pts_neg)
    return (plus + minus) / 2, plus, minus

for n, t, R in [(10, 2.5, mp.sqrt(2) / 2), (30, -1.2, mp.sqrt(2) / 2), (5, 0.4, 1), (50, 3.7, 0.5),
                (200, 0.0161, mp.sqrt(2) / 2), (3, 6.0, mp.sqrt(2) / 2)]:
    b10, bp, bm = factors(n, t, R)
    print('{%d, %s, %s, %s, %s, %s},' % (n, mp.nstr(t, 17), mp.nstr(mp.mpf(R), 17), mp.nstr(mp.log(b10), 17),
                                       mp.nstr(mp.log(bp), 17), mp.nstr(mp.log(bm), 17)))
