// The decimal digits of a real under the program's rule: 16 significant
// digits correctly rounded, then rounded again where the text ends, halves
// away from zero.
#pragma once

#include <cstdint>

constexpr int sigdigits = 16;

struct decimal {
    char d[sigdigits];  // significant digits, d[0] the leading one
    int nd;             // digits held; every digit past them is a zero
    int exp;            // decimal exponent of d[0]; 0 for zero
};

// The magnitude of a finite v, to 16 significant digits, trailing zeros
// dropped. Zero gives no digits.
decimal todecimal(double v);

// Keeps the first keep significant digits (keep may be 0 or negative),
// rounding the rest off with halves away from zero. A carry past the first
// digit leaves the digit 1 and raises the exponent.
void roundhalf(decimal &x, int keep);

// What %f shows of a finite v at precision prec, by integers alone: the
// magnitude taken to 16 significant digits and rounded at the last shown
// digit exactly as todecimal and roundhalf would, given as the count r of
// that digit's units (|v| shows as r / 10^prec). False, r untouched, where
// the method does not apply: magnitudes outside [2^-12, 2^52), precisions
// over 9, and counts of more than 16 digits.
bool fastfixed(double v, int prec, std::uint64_t &r);

