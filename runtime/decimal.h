// The decimal digits of a real under the program's rule: 16 significant
// digits correctly rounded, then rounded again where the text ends, halves
// away from zero.
#pragma once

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
