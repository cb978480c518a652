#!/usr/bin/python3
"""Reference figures of the pooled estimates of rho, computed independently
of the program: each group's marginal likelihood of rho by Gauss-Legendre on
many nodes in psi, the common rho on a fine grid in rho itself, and the
random-effects model (atanh rho_j ~ Normal(m, tau^2), m ~ Normal(0, 1),
tau ~ half-Normal(0, 0.5)) by Simpson's rule in u = asinh(tau / c) from 0,
a fine grid of m for each tau, each group's factor summed on its own fine
z grid (or by Gauss-Hermite in the non-centred form where tau is narrower
than the group's likelihood), with cubic splines for the interpolation.

Prints the table that tests/diagnostics/PooledRho_test.cpp keeps: median,
q2.5, q97.5 and P(> 0) of the common rho, tanh(m), tau, a new group's rho
and some groups' rho_j, and log BF10 of the common rho.
Run: python3 make-reference-pool.py (takes a few minutes).
"""
import math
import sys

import numpy as np
from numpy.polynomial.hermite_e import hermegauss
from scipy.interpolate import CubicSpline
from scipy.optimize import brentq
from scipy.special import logsumexp, ndtr, roots_legendre

ZLIM = 18.0
GL_X, GL_W = roots_legendre(600)
GH_X, GH_W = hermegauss(120)
GH_W = GH_W / math.sqrt(2 * math.pi)


def log_inner(m, k, a):
    """log of int_0^{pi/2} cos(u)^m / (1 - a cos u)^k du for arrays a."""
    a = np.atleast_1d(a)
    out = np.empty_like(a)
    for idx, av in enumerate(a):
        c = m + k * av / (1 - av) if av < 1 else m
        w = min(math.pi / 2, 1 / math.sqrt(max(c, 1.0)))
        edges = [0.0, min(math.pi / 2, 30 * w), math.pi / 2]
        parts = []
        for lo, hi in zip(edges[:-1], edges[1:]):
            if hi <= lo:
                continue
            u = (hi - lo) / 2 * GL_X + (hi + lo) / 2
            f = m * np.log(np.cos(u)) - k * np.log1p(-av * np.cos(u))
            parts.append(logsumexp(f, b=GL_W * (hi - lo) / 2))
        out[idx] = logsumexp(parts)
    return out


def log_kernel(n, r, z):
    """log L(rho) at rho = tanh z, up to a constant."""
    z = np.atleast_1d(z)
    rho = np.tanh(z)
    log1mrho2 = -2 * (np.abs(z) + np.log1p(np.exp(-2 * np.abs(z))) - math.log(2))
    return (n - 3) / 2 * log1mrho2 + log_inner(n - 3, n - 2, rho * r)


class Group:
    def __init__(self, n, r):
        self.n, self.r = n, r
        self.c = math.atanh(r)
        self.s = 1 / math.sqrt(n - 2)
        lo, hi = max(-ZLIM, self.c - 45 * self.s), min(ZLIM, self.c + 45 * self.s)
        self.z = np.linspace(lo, hi, 3001)
        self.logL = log_kernel(n, r, self.z)
        self.spline = CubicSpline(self.z, self.logL)
        keep = self.logL >= self.logL.max() - 60
        idx = np.nonzero(keep)[0]
        sub = np.linspace(self.z[max(idx[0] - 1, 0)], self.z[min(idx[-1] + 1, len(self.z) - 1)], 601)
        self.zs, self.logLs = sub, self.spline(sub)

    def log_l(self, z):
        z = np.asarray(z, dtype=float)
        inside = (z >= self.z[0]) & (z <= self.z[-1])
        out = np.full(z.shape, -np.inf)
        out[inside] = self.spline(z[inside])
        return out

    def log_factor(self, m, tau):
        """log int L(z) N(z; m, tau^2) dz for an array m."""
        if tau == 0:
            return self.log_l(m)
        if tau < 3 * self.s:
            pts = m[:, None] + tau * GH_X[None, :]
            return logsumexp(self.log_l(pts), b=GH_W[None, :], axis=1)
        h = self.zs[1] - self.zs[0]
        w = np.full(len(self.zs), h)
        w[0] = w[-1] = h / 2
        e = (self.zs[None, :] - m[:, None]) / tau
        return logsumexp(self.logLs[None, :] - e * e / 2, b=w[None, :], axis=1) - math.log(
            tau * math.sqrt(2 * math.pi))


def cdf_quantiles(x, logf):
    """median, 2.5%, 97.5% and P(> 0) of a density on a fine grid."""
    f = np.exp(logf - logf.max())
    c = np.concatenate([[0], np.cumsum((f[1:] + f[:-1]) / 2 * np.diff(x))])
    c /= c[-1]
    q = [np.interp(p, c, x) for p in (0.5, 0.025, 0.975)]
    return q + [1 - np.interp(0, x, c, left=0, right=1)]


def fit(logf, a, b, lo, hi, count=201, drop=45):
    for _ in range(60):
        x = np.linspace(a, b, count)
        v = logf(x)
        top = v.max()
        idx = np.nonzero(v >= top - drop)[0]
        w = b - a
        if (idx[0] == 0 and a > lo) or (idx[-1] == count - 1 and b < hi):
            if idx[0] == 0 and a > lo:
                a = max(lo, a - w)
            if idx[-1] == count - 1 and b < hi:
                b = min(hi, b + w)
            continue
        if idx[0] > 2 or idx[-1] < count - 3:
            a, b = x[max(idx[0] - 1, 0)], x[min(idx[-1] + 1, count - 1)]
            continue
        return a, b
    return a, b


def common(groups):
    def logf(z):
        return sum(g.log_l(z) for g in groups) - 2 * np.log(np.cosh(z))
    prec = sum(1 / g.s ** 2 for g in groups)
    centre = sum(g.c / g.s ** 2 for g in groups) / prec
    a, b = fit(logf, centre - 12 / math.sqrt(prec), centre + 12 / math.sqrt(prec), -ZLIM, ZLIM)
    z = np.linspace(a, b, 40001)
    v = logf(z)
    med, lo, hi, pos = cdf_quantiles(z, v)
    h = z[1] - z[0]
    log_int = logsumexp(v, b=np.r_[0.5, np.ones(len(z) - 2), 0.5] * h)
    at0 = sum(log_kernel(g.n, g.r, 0.0)[0] for g in groups)
    return [math.tanh(med), math.tanh(lo), math.tanh(hi), pos], -math.log(2) + log_int - at0


def simpson_weights(count, h):
    w = np.ones(count)
    w[1:-1:2] = 4
    w[2:-1:2] = 2
    return w * h / 3


def random_effects(groups, shrink_rows):
    def slice_at(tau, count=301):
        prec = 1 + sum(1 / (g.s ** 2 + tau ** 2) for g in groups)
        centre = sum(g.c / (g.s ** 2 + tau ** 2) for g in groups) / prec

        def logp(m):
            return -m * m / 2 - 2 * tau * tau + sum(g.log_factor(m, tau) for g in groups)
        sd = 1 / math.sqrt(prec)
        a, b = fit(logp, centre - 15 * sd, centre + 15 * sd, -ZLIM, ZLIM, count=101)
        m = np.linspace(a, b, count)
        return m, logp(m)

    def log_mass(tau):
        m, v = slice_at(tau, 101)
        return logsumexp(v) + math.log(m[1] - m[0])

    # tau = c sinh(u), c half the narrowest group's sd of z: Simpson's rule
    # in u, dense near tau = 0 and geometric in the tail.
    c = min(g.s for g in groups) / 2
    a, b = fit(lambda us: np.array([log_mass(c * math.sinh(x)) + math.log(c * math.cosh(x)) for x in us]),
               0, math.asinh(1 / c), 0, math.asinh(5 / c), count=41)
    us = np.linspace(a, b, 301)
    taus = c * np.sinh(us)
    wt = simpson_weights(len(us), us[1] - us[0]) * c * np.cosh(us)
    slices = [slice_at(t) for t in taus]
    mass = np.array([logsumexp(v) + math.log(m[1] - m[0]) for m, v in slices])
    logw = mass + np.log(wt)
    logw -= logsumexp(logw)
    fine_u = np.linspace(a, b, 40001)
    tau_fig = cdf_quantiles(fine_u, CubicSpline(us, mass + np.log(c * np.cosh(us)))(fine_u))
    tau_fig = [c * math.sinh(x) for x in tau_fig[:3]] + [1.0]

    # The mixture's distribution functions of m and of a new group's z.
    pdfs = []
    for (m0, v0), lw in zip(slices, logw):
        # The slice's density on a grid fine enough for its distribution
        # function by the trapezoid rule.
        m = np.linspace(m0[0], m0[-1], 6001)
        v = CubicSpline(m0, v0)(m)
        f = np.exp(v - v.max())
        c = np.concatenate([[0], np.cumsum((f[1:] + f[:-1]) / 2 * np.diff(m))])
        pdfs.append((m, f / c[-1], c / c[-1], math.exp(lw)))

    def cdf_m(x):
        return sum(w * np.interp(x, m, c, left=0, right=1) for m, f, c, w in pdfs)

    def cdf_new(x):
        total = 0.0
        for (m, f, c, w), tau in zip(pdfs, taus):
            hm = m[1] - m[0]
            if tau < 5 * hm:
                total += w * np.sum(GH_W * np.interp(x - tau * GH_X, m, c, left=0, right=1))
            else:
                total += w * np.sum(f * hm * ndtr((x - m) / tau))
        return total

    def figure(cdf, lo, hi):
        q = [brentq(lambda x: cdf(x) - p, lo, hi, xtol=1e-12) for p in (0.5, 0.025, 0.975)]
        return [math.tanh(v) for v in q] + [1 - cdf(0.0)]

    random = figure(cdf_m, -ZLIM, ZLIM)
    new = figure(cdf_new, -ZLIM, ZLIM)

    shrunk = []
    for j in shrink_rows:
        g = groups[j]
        others = []
        for (m, v), tau in zip(slices, taus):
            q = v - g.log_factor(m, tau)
            others.append((m, q, CubicSpline(m, q)))

        def logf(z):
            terms = []
            for (m, q, spl), lw, tau in zip(others, logw, taus):
                hm = m[1] - m[0]
                base = lw - logsumexp(q + g.log_factor(m, tau)) - math.log(hm)
                if tau < 5 * hm:
                    pts = z[:, None] - tau * GH_X[None, :]
                    inside = (pts >= m[0]) & (pts <= m[-1])
                    val = np.where(inside, spl(np.clip(pts, m[0], m[-1])), -np.inf)
                    terms.append(base + logsumexp(val, b=GH_W[None, :], axis=1))
                else:
                    e = (z[:, None] - m[None, :]) / tau
                    terms.append(base + logsumexp(q[None, :] - e * e / 2, axis=1) +
                                 math.log(hm / (tau * math.sqrt(2 * math.pi))))
            return g.log_l(z) + logsumexp(np.array(terms), axis=0)
        lo = min(g.zs[0], slices[0][0][0])
        hi = max(g.zs[-1], slices[0][0][-1])
        a2, b2 = fit(logf, lo, hi, -ZLIM, ZLIM, count=81)
        # Where tau is small the groups' z pile up at the narrowest group's:
        # a spike as narrow as that group's likelihood, on a grid of its own.
        narrow = min(groups, key=lambda k: k.s)
        spike = np.linspace(narrow.c - 12 * narrow.s, narrow.c + 12 * narrow.s, 4001)
        z = np.union1d(np.linspace(a2, b2, 4001), spike[(spike > a2) & (spike < b2)])
        med, l, u, pos = cdf_quantiles(z, logf(z))
        shrunk.append([math.tanh(med), math.tanh(l), math.tanh(u), pos])
    return random, tau_fig, new, shrunk


def sets():
    forty = [(10 + (17 * k) % 91, 0.35 + 0.3 * math.sin(1.7 * k)) for k in range(40)]
    return {
        "three": [(20, 0.3), (50, 0.5), (10, -0.1)],
        "forty": forty,
        "large": [(5000, 0.42), (30, 0.1), (25, 0.6), (12, -0.2)],
        "alike": [(2000, 0.50), (1500, 0.51), (2500, 0.49)],
        "extreme": [(1000000, 0.3), (10, 0.9), (3, -0.99)],
    }


def main():
    """Prints the table kCases of PooledRho_test.cpp."""
    chosen = sys.argv[1:] or list(sets())
    fmt = lambda v: "{" + ", ".join(f"{x:.7f}" for x in v) + "}"
    print("const PoolCase kCases[] = {")
    for name in chosen:
        pairs = sets()[name]
        groups = [Group(n, r) for n, r in pairs]
        rows = [0, 1, len(groups) - 1] if len(groups) > 4 else list(range(len(groups)))
        c, logbf = common(groups)
        random, tau, new, shrunk = random_effects(groups, rows)
        spelled = "FortyGroups()" if name == "forty" else \
            "{" + ", ".join(f"{{{n}, {r}}}" for n, r in pairs) + "}"
        print(f'    {{"{name}", {spelled},')
        print(f"     {fmt(c)}, {logbf:.6f},")
        print(f"     {fmt(random)}, {fmt(tau[:3] + [1.0])},")
        print(f"     {fmt(new)},")
        print("     {" + ", ".join(f"{{{j}, {fmt(s)}}}" for j, s in zip(rows, shrunk)) + "}},")
        sys.stdout.flush()
    print("};")


if __name__ == "__main__":
    main()
