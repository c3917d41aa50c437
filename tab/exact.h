// A length's exact value: a ratio of whole numbers as the text writes it
// (a decimal's digits over its power of ten, a mixed number over its
// denominator, either times 254/10 or 10/254 for the other unit), and the
// one double nearest it. Fixed-size numbers: each holds up to maxbits
// bits, which every text the length reader takes stays within.
#pragma once

#include <cstddef>
#include <cstdint>

struct exactnum {
    static constexpr std::size_t maxbits = 8192;
    static constexpr std::size_t limbs = maxbits / 32;
    std::uint32_t w[limbs];  // least significant first
    std::size_t n;           // limbs in use; no leading zero limb
    bool over;               // a result did not fit: the value is unusable
};

// n := v.
void exactset(exactnum &x, std::uint32_t v);
// x := x * m + a.
void exactmuladd(exactnum &x, std::uint32_t m, std::uint32_t a);
// x := x * 10^k.
void exactpow10(exactnum &x, int k);
// x := x * y (y's bits added to x's must fit).
void exactmul(exactnum &x, const exactnum &y);
// x := x + y.
void exactadd(exactnum &x, const exactnum &y);

// The double nearest num / den (den not 0), ties to even: a subnormal or 0
// below the normal doubles, an infinity past the largest. NaN when either
// did not fit.
double exactratio(const exactnum &num, const exactnum &den);
