# Independent reference figures for the exact posterior sampler's tests
# (tests/diagnostics/ExactPosterior_test.cpp). Run with Debian's python3
# (numpy, scipy): python3 make-reference-exact.py
#
# n >= 4: SciPy's own inverse Wishart sampler (df n - 2, scale the scatter
# matrix), each draw kept with probability (1 - rho^2)^(1/K), the means
# normal around the sample means with covariance Sigma / n; 10^6 kept draws,
# quantiles by numpy with their order-statistic standard errors.
# n = 3: no sampler at all. rho's marginal is proportional to
# prior(rho) (pi/2 + asin(rho r)) / sqrt(1 - rho^2 r^2), and
# P(sigma1 > s) is the integral over rho of prior(rho) / sqrt(1 - rho^2 r^2)
# times the bivariate normal mass of {0 < tau1 < sqrt(s11)/s, tau2 > 0},
# tau ~ N(0, [[1, rho r], [rho r, 1]]); both by quadrature.
import numpy as np
from scipy import stats, integrate, optimize, special

def figures(n, m1, m2, s1, s2, r):
    return dict(n=n, m1=m1, m2=m2, s1=s1, s2=s2, r=r)

def sampler_reference(f, K, kept=1_000_000, seed=1):
    n = f['n']
    s11 = (n - 1) * f['s1'] ** 2
    s22 = (n - 1) * f['s2'] ** 2
    s12 = f['r'] * np.sqrt(s11 * s22)
    S = np.array([[s11, s12], [s12, s22]])
    rng = np.random.default_rng(seed)
    out = []
    have = 0
    while have < kept:
        sig = stats.invwishart.rvs(df=n - 2, scale=S, size=400_000, random_state=rng)
        rho = sig[:, 0, 1] / np.sqrt(sig[:, 0, 0] * sig[:, 1, 1])
        keep = rng.uniform(size=len(rho)) < (1 - rho ** 2) ** (1 / K)
        sig = sig[keep]
        out.append(sig)
        have += len(sig)
    sig = np.concatenate(out)[:kept]
    sg1 = np.sqrt(sig[:, 0, 0]); sg2 = np.sqrt(sig[:, 1, 1])
    rho = sig[:, 0, 1] / (sg1 * sg2)
    L = np.linalg.cholesky(sig / n)
    z = rng.standard_normal((kept, 2))
    mu = np.einsum('kij,kj->ki', L, z) + [f['m1'], f['m2']]
    rows = {
        'mu1': mu[:, 0], 'mu2': mu[:, 1], 'sigma1': sg1, 'sigma2': sg2, 'rho': rho,
        'mu1-mu2': mu[:, 0] - mu[:, 1], 'sigma1/sigma2': sg1 / sg2,
        'd_z': (mu[:, 0] - mu[:, 1]) / np.sqrt(sg1 ** 2 + sg2 ** 2 - 2 * rho * sg1 * sg2),
    }
    result = {}
    for name, v in rows.items():
        v = np.sort(v)
        N = len(v)
        q = {}
        for p in (0.025, 0.5, 0.975):
            lo = stats.beta.ppf(stats.norm.cdf(-1), N * p + 1, N * (1 - p) + 1)
            hi = stats.beta.ppf(stats.norm.cdf(1), N * p + 1, N * (1 - p) + 1)
            q[p] = (v[int(N * p)], (v[min(int(np.ceil(hi * N)), N) - 1] - v[max(int(np.floor(lo * N)), 1) - 1]) / 2)
        result[name] = (v.mean(), v.std(ddof=1) / np.sqrt(N), q)
    return result

# In zeta = atanh(rho) the prior's weight (1 - rho^2)^(1/K - 1) d rho is
# sech(zeta)^(2/K) d zeta, smooth for every K.
def in_zeta(f, K):
    return lambda z: f(np.tanh(z)) / np.cosh(z) ** (2 / K)

def three_pair_rho_quantile(f, K, p):
    r = f['r']
    dens = in_zeta(lambda x: (np.pi / 2 + np.arcsin(x * r)) / np.sqrt(1 - x * x * r * r), K)
    total = integrate.quad(dens, -np.inf, np.inf, epsabs=0, epsrel=1e-12, limit=200)[0]
    cdf = lambda x: integrate.quad(dens, -np.inf, np.arctanh(x), epsabs=0, epsrel=1e-12, limit=200)[0] / total
    return optimize.brentq(lambda x: cdf(x) - p, -1 + 1e-15, 1 - 1e-15, xtol=1e-14)

def quadrant(a, c):
    # P(0 < X < a, Y > 0) for a standard bivariate normal of correlation c.
    upper = 0.25 + np.arcsin(c) / (2 * np.pi)  # P(X > 0, Y > 0)
    if not np.isfinite(a):
        return upper
    # P(X > a, Y > 0) = the integral from a of phi(x) Phi(c x / sqrt(1 - c^2)),
    # which is Phi(-a) / 2 + T(a, c / sqrt(1 - c^2)) with Owen's T.
    tail = 0.5 * stats.norm.cdf(-a) + special.owens_t(a, c / np.sqrt(1 - c * c))
    return upper - tail

def three_pair_sigma1_quantile(f, K, p):
    r = f['r']
    s11 = 2 * f['s1'] ** 2
    def mass(x, s):  # the scale of tau cancels: tau1 / sd(tau1) < sqrt(s11) / (s sd(tau1))
        sd = np.sqrt((1 - x * x) / (1 - x * x * r * r))
        return quadrant(np.sqrt(s11) / (s * sd), x * r)
    w = lambda x: 1 / np.sqrt(1 - x * x * r * r)
    total = integrate.quad(in_zeta(lambda x: w(x) * quadrant(np.inf, x * r), K), -np.inf, np.inf,
                           epsabs=0, epsrel=1e-10, limit=200)[0]
    above = lambda s: integrate.quad(in_zeta(lambda x: w(x) * mass(x, s), K), -np.inf, np.inf,
                                     epsabs=0, epsrel=1e-10, limit=200)[0] / total
    return optimize.brentq(lambda s: above(s) - (1 - p), 1e-6, 1e7, xtol=1e-12, rtol=1e-12)

sets = {
    'five': (figures(5, 1.2, -0.4, 1.3, 0.7, 0.35), 1.0),
    'thirty': (figures(30, 10.0, 9.5, 2.0, 1.5, 0.8), 1.0),
    'thirty_beta2': (figures(30, 10.0, 9.5, 2.0, 1.5, 0.8), 2.0),
    'forty_beta_third': (figures(40, 0.0, 0.3, 1.0, 1.0, -0.5), 1.0 / 3),
}
for name, (f, K) in sets.items():
    res = sampler_reference(f, K)
    print(name)
    for row, (mean, se, q) in res.items():
        print('  {%r, %.17g, %.3g, %.17g, %.3g, %.17g, %.3g, %.17g, %.3g},' % (
            row, mean, se, q[0.025][0], q[0.025][1], q[0.5][0], q[0.5][1], q[0.975][0], q[0.975][1]))

# The pairs (1, 2), (2, 1.5), (4, 3.5).
three = figures(3, 2.3333333333333335, 2.3333333333333335, 1.5275252316519465, 1.0408329997330663,
                0.8386278693775348)
for K in (1.0, 0.5, 2.0):
    print('three K=%g' % K)
    for p in (0.025, 0.5, 0.975):
        print('  rho %g %.17g' % (p, three_pair_rho_quantile(three, K, p)))
        print('  sigma1 %g %.17g' % (p, three_pair_sigma1_quantile(three, K, p)))
