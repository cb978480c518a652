// RNP2to191: the program's only source of random numbers, the combined
// multiple-recursive generator MRG32k3a (two order-3 recurrences modulo primes
// just below 2^32, period about 2^191). Every new generator starts from the
// same fixed state; separate streams come from jumping ahead by 2^j steps.
// A plain value object: copying it continues the same sequence independently.
#pragma once

#include <cstdint>

namespace rnp2to191 {

double sqr(double v);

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

    double normal();
    double normalMS(double m, double s);
    void normalPair(double& n1, double& n2);
    void normalPair_r(double& n1, double& n2, double r);
    // Throws std::invalid_argument for a <= 0 or b <= 0, before any draw.
    double gamma(double a, double b);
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
