// RNP2to191: the program's only source of random numbers, the combined
// multiple-recursive generator MRG32k3a (two order-3 recurrences modulo primes
// just below 2^32, period about 2^191). Every new generator starts from the
// same fixed state; separate streams come from jumping ahead by 2^j steps.
// A plain value object: copying it continues the same sequence independently.
#pragma once

#include <cstdint>

namespace rnp2to191 {

double sqr(double v);

// Doubling steps from one stream to the next: stream s begins s * 2^100
// steps into the sequence, so streams stay apart while none of them draws
// 2^100 uniforms.
inline constexpr int kStreamJump = 100;

class RNP2to191 {
public:
    RNP2to191();

    void SetCoeff();

    // v reduced into [0, m) for m > 0: truncating remainder, plus m if negative.
    static std::int64_t DivModP(std::int64_t a, std::int64_t m);
    // (A * B) mod M in [0, M) for 0 <= A, B < 2^32 and 0 < M < 2^32, with no
    // intermediate value above 63 bits.
    static std::int64_t MultDivModP(std::int64_t A, std::int64_t B, std::int64_t M);

    // One step; a double strictly inside (0, 1).
    double uni();

    // Moves 2^j steps ahead (nothing for j < 1).
    void Jump2toj(int j);
    // Moves streams * 2^100 steps ahead: Jump2toj(100 + b) for each set bit
    // b of streams, lowest first, so a far stream costs at most 64 jumps
    // where jumping stream by stream would cost `streams` of them. Jumps
    // commute, so the position is that of `streams` calls of Jump2toj(100).
    void JumpStreams(std::uint64_t streams);

    // The variates below draw every uniform from uni() of this object, so
    // each advances the sequence by exactly the uniforms it consumes. None
    // keeps a value between calls.

    // Standard normal over all reals, by Marsaglia's polar method: two
    // uniforms per attempt, an attempt failing (u1^2 + u2^2 outside (0, 1))
    // with probability 1 - pi/4, so 8/pi (about 2.55) uniforms on average.
    double normal();
    // normal() * s + m: normal with mean m and standard deviation s for
    // s > 0 (s is not tested: s = 0 gives m, s < 0 the mirrored draw).
    // Consumes what normal() consumes.
    double normalMS(double m, double s);
    // `count` pairs of normal() and the uni() after it, drawn in that order:
    // out[2 k] is the k-th pair's normal and out[2 k + 1] its uniform. The
    // same draws, and the same state afterwards, as those calls made one by
    // one; the state is held in locals meanwhile, so that a batch of draws
    // does not go through memory at every step.
    void NormalUniformPairs(double* out, int count);
    // Two independent standard normals from one polar attempt; n1 is what
    // normal() would have returned. Consumes what normal() consumes.
    void normalPair(double& n1, double& n2);
    // A standard bivariate normal pair with correlation r, for r in [-1, 1]
    // (not tested; n2 is not a number for |r| > 1). Consumes what normal()
    // consumes.
    void normalPair_r(double& n1, double& n2, double r);
    // Gamma with shape a and scale b (mean a * b), support (0, infinity);
    // throws std::invalid_argument for a <= 0 or b <= 0 (or a not finite,
    // or either not a number) before any draw. Consumes one uniform for
    // a = 1; otherwise two per attempt of its rejection method (Cheng and
    // Feast for a > 1, Best for a < 1), attempts repeating until accepted.
    double gamma(double a, double b);
    // Beta with parameters a, b > 0, support (0, 1): gamma(a, 1), then
    // gamma(b, 1), so it consumes what those two draws consume and passes
    // on their exception.
    double beta(double a, double b);

    // State, public so that tests and callers can check positions in the
    // sequence. hist[0] is the newest value, hist[3] the working word of a step.
    std::int64_t hist1[4];
    std::int64_t hist2[4];
    std::int64_t p1;
    std::int64_t p2;
    double norm;
    double valueAtZero;
};

}  // namespace rnp2to191
