// The 80-bit extended format's arithmetic (a 64-bit significand, rounded to
// nearest even), in integers, for systems whose long double is another
// format. Finite values only: the program feeds it finite doubles, and the
// exponent's range, far wider than a double's, holds every product of two.
#pragma once

#include <cstdint>

struct xfloat {
    std::uint64_t m = 0;  // significand, its top bit set; 0 for zero
    int e = 0;            // the value is m * 2^e
    bool neg = false;

    xfloat() = default;
    // Exact: every double is an extended value.
    xfloat(double d);  // NOLINT: converts implicitly, as a double widens
    // Rounded to nearest even at 53 bits (fewer below the normal doubles);
    // an infinity past the largest double.
    explicit operator double() const;
};

xfloat operator+(const xfloat &a, const xfloat &b);
xfloat operator-(const xfloat &a, const xfloat &b);
xfloat operator*(const xfloat &a, const xfloat &b);
inline xfloat operator+(const xfloat &a, double b) { return a + xfloat(b); }
inline xfloat operator-(const xfloat &a, double b) { return a - xfloat(b); }
inline xfloat operator*(const xfloat &a, double b) { return a * xfloat(b); }
inline xfloat operator*(int a, const xfloat &b) { return xfloat(static_cast<double>(a)) * b; }
