// The decimal digits of a real under the program's rule: 16 significant
// digits correctly rounded, then rounded again where the text ends, halves
// away from zero.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "runtime/pow10.h"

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

namespace fastfixeddetail {

constexpr int maxprec = 9;
inline constexpr double tens[maxprec + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr int maxcount = pow10detail::divmax;  // digits of the largest count, below 2^54

// The part of fastfixed that takes v to 16 digits first, for a fraction
// so near a half that the step can tip the rounding.
bool near(double v, int prec, std::uint64_t &r);

}  // namespace fastfixeddetail

// What %f shows of a finite v at precision prec, by integers alone: the
// magnitude taken to 16 significant digits and rounded at the last shown
// digit exactly as todecimal and roundhalf would, given as the count r of
// that digit's units (|v| shows as r / 10^prec). False, r untouched, where
// the method does not apply: magnitudes outside [2^-12, 2^52), precisions
// over 9, and counts of more than 16 digits. Inline: the report calls it
// for nearly every value.
inline bool fastfixed(double v, int prec, std::uint64_t &r)
{
    using u64 = std::uint64_t;
    __extension__ typedef unsigned __int128 u128;
    const u64 bits = std::bit_cast<u64>(v) & ~(u64{1} << 63);
    const int be = static_cast<int>(bits >> 52);
    // 2^-12 <= |v| < 2^52: v = m / 2^s with m of 53 bits and s from 1 to
    // 64, so m * 10^p below holds in 128 bits for every p up to 19, and
    // m * 10^p / 2^s, at most 10^17, in 64.
    if (prec < 0 || prec > fastfixeddetail::maxprec || be < 1023 - 12 || be >= 1023 + 52)
        return false;
    // First in doubles, where they are doubles: y, the product |v| 10^prec
    // rounded once, lies within 2^-53 y of the true product, and taking v
    // to 16 digits moves that by at most 5e-16 of itself. Where y's
    // fraction is more than 2^-49 y, which exceeds both together, from a
    // half, both of the rule's roundings come to y's nearest integer. From
    // y = 2^48 on, no fraction is that far.
    if constexpr (FLT_EVAL_METHOD == 0) {
        const double y = std::fabs(v) * fastfixeddetail::tens[prec];
        if (y < 0x1p53) {
            const auto t = static_cast<std::int64_t>(y);
            const double frac = y - static_cast<double>(t);  // exact
            if (std::fabs(frac - 0.5) > y * 0x1p-49) {
                r = static_cast<u64>(t) + (frac > 0.5 ? 1 : 0);
                return true;
            }
        }
    }
    // Then in integers.
    const u64 m = (bits & ((u64{1} << 52) - 1)) | u64{1} << 52;
    const int s = 1075 - be;
    // Most often the rule's two roundings come to rounding |v| * 10^prec,
    // exact here as P / 2^s, to the nearest count: taking v to 16 digits
    // moves it by at most 5e-16 of itself, less than P / 2^50 in units of
    // 2^-s, and only a fraction that near a half can feel that.
    const u128 P = u128{m} * pow10of(prec);
    const auto whole = static_cast<u64>(P >> s);
    const u64 frac = s == 64 ? static_cast<u64>(P) : static_cast<u64>(P) & ((u64{1} << s) - 1);
    const u64 half = u64{1} << (s - 1);
    const u64 margin = static_cast<u64>(P >> 50) + 1;
    const u64 off = frac > half ? frac - half : half - frac;
    if (off > margin && whole < pow10of(fastfixeddetail::maxcount)) {
        r = whole + (frac > half ? 1 : 0);
        return true;
    }
    return fastfixeddetail::near(v, prec, r);
}
