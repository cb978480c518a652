#!/usr/bin/env python3
# Reference figures of the exact posterior of rho under the stretched beta
# prior of width K, by mpmath at 20 digits: a double integral (the inner one
# over psi, the outer over z = atanh(rho)) evaluated by tanh-sinh
# quadrature, independently of the program's code. Prints one line per
# case: n, r, K, mean, q2.5, q50, q97.5, log P(rho > 0), log P(rho < 0),
# log BF10, log BF+0, log BF-0.
#
#   p(rho | data) ∝ p(rho) (1 - rho^2)^((n-3)/2)
#                   × ∫_0^{pi/2} sin(psi)^(n-3) / (1 - rho r sin(psi))^(n-2) dpsi
#
# and BF10 = ∫ L(rho) p(rho) drho / L(0) with L the kernel above without
# the prior.
#
#   make-rho-reference.py N R K      (K a number or a fraction such as 1/3)
#
# RhoPosterior_test.cpp holds the lines of N R K = 3 0.5 1, 3 0.5 2,
# 3 -0.8 1/3, 5 -0.97 1, 5 0.62 {1/3, 1/2, 2}, 12 0.35 {1/3, 1/2, 1, 2},
# 40 -0.55 {1/3, 1/2, 1, 2}, 200 0.35 1, 200 0.12 {1/3, 1/2, 1, 2},
# 1000 0.21 1, 100000 0.004 1, 10000000 0.0005 1 and 10000000 -0.9 1;
# PlotWriter_test.cpp those of the four pairs of its data set, 4
# 0.99588178136838671612 {0.01, 1} and, for its first three pairs, 3
# 0.9819805060619657157 1. A case takes a few minutes.
import sys
import mpmath as mp

mp.mp.dps = 20


def log_inner(n, a):
    m, k = n - 3, n - 2
    # u = pi/2 - psi: cos(u)^m / (1 - a cos u)^k, peaked at u = 0 with a
    # width of about 1/sqrt(c).
    c = m + k * a / (1 - a)
    w = 1 / mp.sqrt(c) if c > 1 else mp.pi / 2
    pts = [mp.mpf(0)] + [w * 2 ** j for j in range(-3, 12) if w * 2 ** j < mp.pi / 2] + [mp.pi / 2]
    ref = -k * mp.log(1 - a)
    f = lambda u: mp.exp(m * mp.log(mp.cos(u)) - k * mp.log(1 - a * mp.cos(u)) - ref) if m > 0 \
        else mp.exp(-k * mp.log(1 - a * mp.cos(u)) - ref)
    return ref + mp.log(mp.quad(f, pts))


def log_prior(K, rho_log1m2):
    a = 1 / K
    lognorm = 2 * mp.loggamma(a) - mp.loggamma(2 * a) + (2 * a - 1) * mp.log(2)
    return (a - 1) * rho_log1m2 - lognorm


def case(n, r, K):
    n = mp.mpf(n)
    r = mp.mpf(r)
    K = mp.mpf(K)

    def log_lik(z):  # log L on rho = tanh z, without the prior
        l1m2 = -2 * mp.log(mp.cosh(z))
        return (n - 3) / 2 * l1m2 + log_inner(n, mp.tanh(z) * r)

    cache = {}

    def logf(z):  # density on z under the prior, with the Jacobian
        if z not in cache:
            l1m2 = -2 * mp.log(mp.cosh(z))
            cache[z] = log_lik(z) + log_prior(K, l1m2) + l1m2
        return cache[z]

    neff = n + 2 * (1 / K - 1)
    s = 1 / mp.sqrt(max(neff - 2, 1))
    # the mode on z
    mode = mp.findroot(lambda z: mp.diff(logf, z), mp.atanh(r) * (n - 2) / max(neff - 2, 1))
    peak = logf(mode)
    L = max(abs(mode) + 400 * s, mp.mpf(60) * K if n == 3 else abs(mode) + 400 * s)
    tail = s * s / max(abs(mode), s)
    pts = set([-L, L, mode, mp.mpf(0)])
    for j in range(-4, 16):
        for c0, sc in ((mode, s), (mp.mpf(0), s), (mp.mpf(0), tail)):
            for sign in (-1, 1):
                p = c0 + sign * sc * 2 ** j
                if -L < p < L:
                    pts.add(p)
    pts = sorted(pts)
    f = lambda z: mp.exp(logf(z) - peak)

    pieces = {(a, b): mp.quad(f, [a, b]) for a, b in zip(pts, pts[1:])}
    lower = sum(v for (a, b), v in pieces.items() if b <= 0)
    upper = sum(v for (a, b), v in pieces.items() if a >= 0)
    total = lower + upper
    mean = sum(mp.quad(lambda z: mp.tanh(z) * f(z), [a, b]) for a, b in zip(pts, pts[1:])) / total

    def quantile(p):
        target = p * total
        # bracket on the breakpoints, then Illinois-style root finding
        cum = mp.mpf(0)
        for a, b in zip(pts, pts[1:]):
            piece = pieces[(a, b)]
            if cum + piece >= target:
                z = a + (b - a) * (target - cum) / piece
                for _ in range(40):
                    step = (cum + mp.quad(f, [a, z]) - target) / f(z)
                    z = min(max(z - step, a), b)
                    if abs(step) < mp.mpf(10) ** -17 * max(abs(z), mp.mpf(10) ** -10):
                        break
                return mp.tanh(z)
            cum += piece
        return mp.mpf(1)

    q = [quantile(mp.mpf(p)) for p in ('0.025', '0.5', '0.975')]
    log_lp = mp.log(lower) - mp.log(total)
    log_up = mp.log(upper) - mp.log(total)
    # BF10 = ∫ L p / L(0): the mass of e^(logf - peak) times e^peak over L(0)
    log_bf10 = mp.log(total) + peak - log_lik(mp.mpf(0))
    log_bfp = log_bf10 + mp.log(2) + log_up
    log_bfm = log_bf10 + mp.log(2) + log_lp
    return [mean] + q + [log_up, log_lp, log_bf10, log_bfp, log_bfm]


if __name__ == '__main__':
    n, r, K = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    kk = mp.mpf(1) / int(K[2:]) if K.startswith('1/') else mp.mpf(K)
    vals = case(n, r, kk)
    print(n, r, K, ' '.join(mp.nstr(v, 17) for v in vals), flush=True)
