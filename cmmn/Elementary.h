// The elementary functions of every figure the program writes. Each gives the
// same bits on every processor and machine that builds the program: log and
// exp, which the chain evaluates several times an iteration, are this
// unit's own, table-driven, in a fixed order of operations with no fused
// multiply-add; the others come from SLEEF's pure C scalar functions, which
// use no fused multiply-add and choose no code path at run time. All are
// within 1 ulp of the exact value, and none writes global state (the C
// library's lgamma writes signgam). Use these, never <cmath>'s, wherever a
// result can reach a report, a draw, a summary or a picture; std::sqrt and
// the arithmetic operators are exact already.
#pragma once

#include <cstddef>

namespace cmmn {

double log(double x);
double exp(double x);
double log1p(double x);
double log10(double x);
double pow(double x, double y);
double tanh(double x);
double atanh(double x);
double lgamma(double x);
double sin(double x);
double cos(double x);
double atan(double x);

// log1p and sin of `count` arguments at once, y[i] from x[i] (x and y may be
// the same array): each result the very bits the function above gives for
// that argument alone. SLEEF's deterministic functions compute alike at
// every vector width, so the arguments go four at a time where the
// processor has AVX, two at a time by SSE2, which every x86-64 processor
// has, and one at a time on other processors.
void log1p(const double* x, double* y, std::size_t count);
void sin(const double* x, double* y, std::size_t count);

// Whether the functions over many arguments take the vector forms (the
// default); off, they call the one-argument forms in turn, the plain path
// the tests hold them against bit for bit.
void UseVectorElementary(bool use);

}  // namespace cmmn
