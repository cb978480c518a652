#include "rnp2to191/RNP2to191.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "cmmn/Elementary.h"
#include "cmmn/NumberFormat.h"

namespace rnp2to191 {

namespace {

// 2^32 as a double (exact); norm and valueAtZero are single divisions of
// numbers formed from it.
constexpr double two32 = 4294967296.0;

// Component 1: x1(n) = (a12 * x1(n-2) - a13n * x1(n-3)) mod m1. A name
// ending in n is a multiplier that enters with a minus sign.
constexpr std::int64_t m1 = 4294967087;  // 2^32 - 209, prime
constexpr std::int64_t a12 = 1403580;
constexpr std::int64_t a13n = 810728;

// Component 2: x2(n) = (a21 * x2(n-1) - a23n * x2(n-3)) mod m2.
constexpr std::int64_t m2 = 4294944443;  // 2^32 - 22853, prime
constexpr std::int64_t a21 = 527612;
constexpr std::int64_t a23n = 1370589;

// Split points of the modular product: operands below 2^32 become hi * 2^31 + lo.
constexpr std::int64_t two31 = 2147483648;
constexpr std::int64_t two62 = 4611686018427387904;

// One-step matrices acting on the row vector (newest, middle, oldest): the
// state after one uni() is s * T. Negative multipliers appear as m - a, so
// every entry is a residue in [0, m).
using Matrix3 = std::int64_t[3][3];

constexpr Matrix3 T1 = {
    {0, 1, 0},
    {a12, 0, 1},
    {m1 - a13n, 0, 0},
};

constexpr Matrix3 T2 = {
    {a21, 1, 0},
    {0, 0, 1},
    {m2 - a23n, 0, 0},
};

// Raises T to the power 2^j modulo p by j squarings (afresh on every call,
// nothing is cached), then replaces the state triple hist[0..2] by
// hist * T^(2^j); hist[3] is left alone. Every product goes through
// MultDivModP, since matrix entries and state are residues of p < 2^32.
void JumpComponent(const Matrix3& T, std::int64_t p, int j, std::int64_t* hist)
{
    std::int64_t W[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            W[r][c] = T[r][c];

    for (int step = 0; step < j; ++step) {
        std::int64_t P[3][3];
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                P[r][c] = 0;
                for (int k = 0; k < 3; ++k)
                    P[r][c] = RNP2to191::DivModP(RNP2to191::MultDivModP(W[r][k], W[k][c], p) + P[r][c], p);
            }
        }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                W[r][c] = P[r][c];
    }

    const std::int64_t s0 = hist[0];
    const std::int64_t s1 = hist[1];
    const std::int64_t s2 = hist[2];
    for (int c = 0; c < 3; ++c) {
        hist[c] = RNP2to191::MultDivModP(s0, W[0][c], p);
        hist[c] = RNP2to191::DivModP(RNP2to191::MultDivModP(s1, W[1][c], p) + hist[c], p);
        hist[c] = RNP2to191::DivModP(RNP2to191::MultDivModP(s2, W[2][c], p) + hist[c], p);
    }
}

}  // namespace

double sqr(double v)
{
    return v * v;
}

RNP2to191::RNP2to191()
{
    SetCoeff();
    hist1[2] = 1;
    hist1[1] = 2;
    hist1[0] = 3;
    hist2[2] = 4;
    hist2[1] = 5;
    hist2[0] = 6;
    // The working words carry no meaning between steps; zero them only so
    // that a copy made before the first step reads defined values.
    hist1[3] = 0;
    hist2[3] = 0;
}

void RNP2to191::SetCoeff()
{
    p1 = m1;
    p2 = m2;
    norm = 1.0 / (two32 - 208.0);
    // One division, not p1 * norm: that product is one ulp larger.
    valueAtZero = (two32 - 209.0) / (two32 - 208.0);
}

std::int64_t RNP2to191::DivModP(std::int64_t a, std::int64_t m)
{
    std::int64_t r = a % m;  // truncating: the sign of a
    if (r < 0)
        r += m;
    return r;
}

std::int64_t RNP2to191::MultDivModP(std::int64_t A, std::int64_t B, std::int64_t M)
{
    // With A, B < 2^32 the high halves are 0 or 1 and the low halves below
    // 2^31, so each partial product is below 2^62 and the sum of the four
    // reduced terms is below 2^34: nothing exceeds 63 bits.
    const std::int64_t a1 = A / two31;
    const std::int64_t a0 = A % two31;
    const std::int64_t b1 = B / two31;
    const std::int64_t b0 = B % two31;

    const std::int64_t highHigh = (b1 * a1 * two62) % M;
    const std::int64_t highLow = DivModP(b1 * a0 * two31, M);
    const std::int64_t lowHigh = DivModP(b0 * a1 * two31, M);
    const std::int64_t lowLow = DivModP(b0 * a0, M);
    return DivModP(lowLow + lowHigh + highLow + highHigh, M);
}

double RNP2to191::uni()
{
    // The step reads the words that become hist[2] and hist[3] of the first
    // component and hist[1] and hist[3] of the second once the history has
    // moved one word along; the moved history and the new words are stored
    // at the end.
    const std::int64_t x0 = hist1[0];
    const std::int64_t x1 = hist1[1];
    const std::int64_t x2 = hist1[2];
    const std::int64_t w0 = hist2[0];
    const std::int64_t w1 = hist2[1];
    const std::int64_t w2 = hist2[2];

    // Multipliers are below 2^21 and residues below 2^32, so each product
    // and difference stays below 2^53 in magnitude.
    const std::int64_t d1 = a12 * x1 - a13n * x2;
    const std::int64_t d2 = a21 * w0 - a23n * w2;
    std::int64_t y1, y2, z;
    if (p1 == m1 && p2 == m2) [[likely]] {
        // The moduli as set: DivModP with each modulus a compile-time
        // constant, whose remainder needs no division instruction. y1 - y2
        // lies in (-m2, m1), so one addition of m1 reduces it.
        y1 = d1 % m1;
        if (y1 < 0)
            y1 += m1;
        y2 = d2 % m2;
        if (y2 < 0)
            y2 += m2;
        z = y1 - y2;
        if (z < 0)
            z += m1;
    } else {
        y1 = DivModP(d1, p1);
        y2 = DivModP(d2, p2);
        z = DivModP(y1 - y2, p1);
    }
    hist1[3] = x2;
    hist1[2] = x1;
    hist1[1] = x0;
    hist1[0] = y1;
    hist2[3] = w2;
    hist2[2] = w1;
    hist2[1] = w0;
    hist2[0] = y2;
    // The combination uses the first modulus; z lies in [0, p1).
    if (z > 0)
        return norm * static_cast<double>(z);
    return valueAtZero;
}

void RNP2to191::Jump2toj(int j)
{
    if (j < 1)
        return;
    JumpComponent(T1, p1, j, hist1);
    JumpComponent(T2, p2, j, hist2);
}

void RNP2to191::JumpStreams(std::uint64_t streams)
{
    for (int b = 0; streams != 0; ++b, streams >>= 1)
        if ((streams & 1) != 0)
            Jump2toj(kStreamJump + b);
}

namespace {

// Polar method: uniforms are taken in pairs, u1 first, until the point lies
// strictly inside the unit disc and off its centre; returns the factor
// sqrt(-2 ln s / s) that turns u1 and u2 into two standard normals.
double PolarFactor(RNP2to191& g, double& u1, double& u2)
{
    for (;;) {
        u1 = g.uni() * 2 - 1;
        u2 = g.uni() * 2 - 1;
        const double s = u2 * u2 + u1 * u1;
        if (s >= 1 || s <= 0)
            continue;
        return std::sqrt((cmmn::log(s) * -2) / s);
    }
}

}  // namespace

// Only the value built from u1 is returned; nothing is kept for the next
// call, so every call starts from a fresh pair.
double RNP2to191::normal()
{
    double u1 = 0;
    double u2 = 0;
    return PolarFactor(*this, u1, u2) * u1;
}

void RNP2to191::NormalUniformPairs(double* out, int count)
{
    RNP2to191 g = *this;
    for (int k = 0; k < count; ++k) {
        out[2 * k] = g.normal();
        out[2 * k + 1] = g.uni();
    }
    *this = g;
}

double RNP2to191::normalMS(double m, double s)
{
    return normal() * s + m;
}

// The same draws as normal(); n1 is the value normal() would return, n2 the
// one it drops.
void RNP2to191::normalPair(double& n1, double& n2)
{
    double u1 = 0;
    double u2 = 0;
    const double f = PolarFactor(*this, u1, u2);
    n1 = f * u1;
    n2 = f * u2;
}

// r in [-1, 1], not tested; for |r| > 1 n2 is not a number.
void RNP2to191::normalPair_r(double& n1, double& n2, double r)
{
    double z1 = 0;
    double z2 = 0;
    normalPair(z1, z2);
    n1 = z1;
    n2 = std::sqrt(1 - r * r) * z2 + z1 * r;
}

// Shape a and scale b. The arguments are checked before any draw, so a
// refused call leaves the generator where it was. A shape that is not a
// number or infinite is refused too: no rejection loop below would end.
double RNP2to191::gamma(double a, double b)
{
    if (!(a > 0) || !(b > 0) || a == std::numeric_limits<double>::infinity())
        throw std::invalid_argument("Invalid parameter value error...a = " + cmmn::FormatGeneral(a) +
                                    "   b = " + cmmn::FormatGeneral(b));

    if (a > 1) {
        // Ratio of uniforms (Cheng and Feast, GKM1); u1 is drawn before u2.
        const double c = a - 1 / (a * 6);
        const double d = a - 1;
        for (;;) {
            const double u1 = uni();
            const double u2 = uni();
            const double w = (c * u1) / (d * u2);
            if ((u2 - 1) * 2 / d + w + 1 / w <= 2)
                return (d * b) * w;
            if (cmmn::log(u2) * 2 / d - cmmn::log(w) + w <= 1)
                return (d * b) * w;
        }
    }

    if (a == 1)
        return -(cmmn::log(uni()) * b);

    // 0 < a < 1: Best's rejection method RGS; u is drawn before v.
    const double q = 1 - a;
    const double t = std::sqrt(q) * 0.75 + 0.07;
    const double e = (cmmn::exp(-t) * a) / t + 1;
    for (;;) {
        const double u = uni();
        const double v = uni();
        const double p = u * e;
        if (p <= 1) {
            const double x = cmmn::pow(p, 1 / a) * t;
            if (v <= (2 - x) / (x + 2))
                return x * b;
            if (v <= cmmn::exp(-x))
                return x * b;
        } else {
            const double y = -cmmn::log(((e - p) * t) / a);
            const double z = y / t;
            if ((q * z + a) * v <= 1)
                return y * b;
            if (v <= cmmn::pow(z, a - 1))
                return y * b;
        }
    }
}

// x is drawn before y; an invalid b is only noticed after x has been drawn.
double RNP2to191::beta(double a, double b)
{
    const double x = gamma(a, 1);
    const double y = gamma(b, 1);
    return x / (y + x);
}

}  // namespace rnp2to191
